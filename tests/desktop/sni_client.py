#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Looks at a StatusNotifierItem from outside, as a tray host would.

  sni_client.py items                 the items the watcher lists, one a line
  sni_client.py tooltip ITEM          the tooltip's title and text
  sni_client.py labels ITEM           the labels of the item's menu, in order
  sni_client.py click ITEM LABEL      sends "clicked" to the menu entry with that label
  sni_client.py activate ITEM         the host's primary activation of the item

ITEM is the watcher's form "bus-name/object/path". Exits with 1 on any failure."""
import sys

try:
    from gi.repository import Gio, GLib
except ImportError as error:
    # The test that runs this script reports exit code 127 with this line as its failure.
    print(f"python3-gi with Gio not found (packages python3-gi, gir1.2-glib-2.0): {error}",
          file=sys.stderr)
    sys.exit(127)

ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(service, path, interface, method, params, reply_type=None):
    return bus().call_sync(service, path, interface, method, params,
                           GLib.VariantType(reply_type) if reply_type else None,
                           Gio.DBusCallFlags.NONE, 5000, None)


def prop(service, path, interface, name):
    reply = call(service, path, "org.freedesktop.DBus.Properties", "Get",
                 GLib.Variant("(ss)", (interface, name)), "(v)")
    return reply.unpack()[0]


def split(item):
    slash = item.index("/")
    return item[:slash], item[slash:]


def menu_entries(item):
    service, path = split(item)
    menu = prop(service, path, ITEM_INTERFACE, "Menu")
    reply = call(service, menu, MENU_INTERFACE, "GetLayout",
                 GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    _revision, (_root, _props, children) = reply.unpack()
    entries = []
    for child in children:
        child_id, props, _grandchildren = child
        if props.get("type") == "separator" or not props.get("visible", True):
            continue
        entries.append((child_id, props.get("label", "")))
    return service, menu, entries


def main(argv):
    command = argv[1]
    if command == "items":
        items = prop("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                     "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
        for item in items:
            print(item)
    elif command == "tooltip":
        service, path = split(argv[2])
        _icon, _pixmaps, title, text = prop(service, path, ITEM_INTERFACE, "ToolTip")
        print(title)
        print(text)
    elif command == "labels":
        for _id, label in menu_entries(argv[2])[2]:
            print(label)
    elif command == "click":
        service, menu, entries = menu_entries(argv[2])
        ids = [entry_id for entry_id, label in entries if label == argv[3]]
        if not ids:
            print("no entry " + argv[3], file=sys.stderr)
            return 1
        call(service, menu, MENU_INTERFACE, "Event",
             GLib.Variant("(isvu)", (ids[0], "clicked", GLib.Variant("i", 0), 0)))
    elif command == "activate":
        service, path = split(argv[2])
        call(service, path, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (0, 0)))
    else:
        print(__doc__, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (GLib.Error, IndexError, ValueError) as error:
        print(error, file=sys.stderr)
        sys.exit(1)
