#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Looks at the player through the accessibility bus, as a screen reader would.

  atspi_client.py wait                      waits until the application "Zelo" is on the bus
  atspi_client.py dump                      one line per object of every window (see below)
  atspi_client.py do ROLE NAME ACTION       runs the action ("Press", "Toggle") of the shown
                                            object with this role and name
  atspi_client.py select ROLE NAME INDEX    selects child (row) INDEX of the shown object
  atspi_client.py value ROLE NAME           the current value of the shown object
  atspi_client.py text ROLE NAME            the text of the shown object (a combo box's
                                            current entry)
  atspi_client.py set-value ROLE NAME VALUE writes the value of the shown object
  atspi_client.py headers ROLE NAME         the column headers of the shown table or tree,
                                            one a line: as described and as objects
  atspi_client.py names-changed SECONDS     the new names of labels that change while
                                            waiting, one a line

A dump line is: window TAB role TAB name TAB states TAB x,y,w,h TAB children, states being
a comma-separated list of "showing", "focusable", "focused", "checked", "pressed"; positions on the
screen. Exits with 1 on any failure, the reason on stderr."""
import sys
import time

import pyatspi
from gi.repository import GLib

APPLICATION = "Zelo"
STATES = {
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_PRESSED: "pressed",
}


def application(timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.name == APPLICATION:
                return child
        if time.monotonic() > deadline:
            raise LookupError("the application is not on the accessibility bus")
        time.sleep(0.1)


def walk(accessible, window=None):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        top = window if window is not None else child.name
        yield top, child
        yield from walk(child, top)


def states(accessible):
    held = accessible.getState()
    return ",".join(word for state, word in STATES.items() if held.contains(state))


def extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%d,%d,%d,%d" % (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        return "0,0,0,0"


def shown(role, name):
    for _window, accessible in walk(application()):
        if (accessible.getRoleName() == role and accessible.name == name
                and accessible.getState().contains(pyatspi.STATE_SHOWING)):
            return accessible
    raise LookupError("no shown %s named %r" % (role, name))


def select(accessible, index):
    """Selects a child the way the object offers: by its selection, or (Qt's lists) as a
    row of its table."""
    try:
        chosen = accessible.querySelection().selectChild(index)
    except NotImplementedError:
        chosen = accessible.queryTable().addRowSelection(index)
    if not chosen:
        raise LookupError("child %d of %r cannot be selected" % (index, accessible.name))


def clean(text):
    return text.replace("\t", " ").replace("\n", " ")


def names_changed(seconds):
    heard = []

    def listen(event):
        if event.source is not None and event.source.getRoleName() == "label":
            heard.append(clean(str(event.any_data)))

    application()
    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listen, "object:property-change:accessible-name")
    return heard


def main(argv):
    command = argv[1]
    if command == "wait":
        application(float(argv[2]) if len(argv) > 2 else 15.0)
    elif command == "dump":
        for window, accessible in walk(application()):
            print("\t".join([clean(window), accessible.getRoleName(), clean(accessible.name),
                             states(accessible), extents(accessible),
                             str(accessible.childCount)]))
    elif command == "do":
        accessible = shown(argv[2], argv[3])
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if argv[4] not in names:
            raise LookupError("%r offers %s, not %r" % (argv[3], names, argv[4]))
        action.doAction(names.index(argv[4]))
    elif command == "select":
        select(shown(argv[2], argv[3]), int(argv[4]))
    elif command == "value":
        print(shown(argv[2], argv[3]).queryValue().currentValue)
    elif command == "text":
        print(shown(argv[2], argv[3]).queryText().getText(0, -1))
    elif command == "headers":
        table = shown(argv[2], argv[3]).queryTable()
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            print(table.getColumnDescription(column))
            print(header.name if header is not None else "")
        for _window, child in walk(shown(argv[2], argv[3])):
            if child.getRoleName() == "table column header":
                print(child.name)
    elif command == "set-value":
        shown(argv[2], argv[3]).queryValue().currentValue = float(argv[4])
    elif command == "names-changed":
        for name in names_changed(float(argv[2])):
            print(name)
    else:
        print(__doc__, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (LookupError, IndexError, ValueError, NotImplementedError, GLib.Error) as error:
        print(error, file=sys.stderr)
        sys.exit(1)
