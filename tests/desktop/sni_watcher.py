#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A StatusNotifierWatcher on the session bus with a host always registered, so that Qt
finds a tray on a headless X server. Prints "ready" once it owns its name and runs until
it is terminated. Items leave the list when their bus name goes away."""
import signal
import sys

try:
    from gi.repository import Gio, GLib
except ImportError as error:
    # The test that runs this script reports exit code 127 with this line as its failure.
    print(f"python3-gi with Gio not found (packages python3-gi, gir1.2-glib-2.0): {error}",
          file=sys.stderr)
    sys.exit(127)

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


class Watcher:
    def __init__(self):
        self.items = []
        self.watches = {}
        self.connection = None

    def emit(self, name, params=None):
        self.connection.emit_signal(None, PATH, NAME, name, params)

    def changed(self):
        self.connection.emit_signal(None, PATH, "org.freedesktop.DBus.Properties",
                                    "PropertiesChanged",
                                    GLib.Variant("(sa{sv}as)", (NAME, {
                                        "RegisteredStatusNotifierItems":
                                            GLib.Variant("as", self.items)}, [])))

    def register(self, sender, argument):
        if argument.startswith("/"):
            service, path = sender, argument
        else:
            service, path = argument, "/StatusNotifierItem"
        item = service + path
        if item in self.items:
            return
        self.items.append(item)
        if service not in self.watches:
            self.watches[service] = Gio.bus_watch_name_on_connection(
                self.connection, service, Gio.BusNameWatcherFlags.NONE, None,
                lambda _c, name: self.vanished(name))
        self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (item,)))
        self.changed()

    def vanished(self, service):
        gone = [item for item in self.items if item.startswith(service + "/")]
        if not gone:
            return
        self.items = [item for item in self.items if item not in gone]
        Gio.bus_unwatch_name(self.watches.pop(service))
        for item in gone:
            self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (item,)))
        self.changed()

    def on_call(self, _conn, sender, _path, _iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            self.register(sender, params.unpack()[0])
        elif method == "RegisterStatusNotifierHost":
            self.emit("StatusNotifierHostRegistered")
        invocation.return_value(None)

    def on_get(self, _conn, _sender, _path, _iface, prop):
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if prop == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if prop == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None


def main():
    loop = GLib.MainLoop()
    watcher = Watcher()
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]

    def acquired(connection, _name):
        print("ready", flush=True)

    def bus(connection, _name):
        watcher.connection = connection
        connection.register_object(PATH, info, watcher.on_call, watcher.on_get, None)

    def lost(_connection, _name):
        print("name lost", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, bus, acquired, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
