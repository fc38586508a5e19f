#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Clicks the left mouse button at a point of the X screen, through the XTEST extension:
x_click.py X Y [double]. Uses $DISPLAY."""
import ctypes
import sys
import time


def main(argv):
    libraries = {}
    for name, package in (("libX11.so.6", "libx11-6"), ("libXtst.so.6", "libxtst6")):
        try:
            libraries[name] = ctypes.CDLL(name)
        except OSError:
            # The test that runs this script reports exit code 127 with this line.
            print(f"{name} not found (package {package})", file=sys.stderr)
            return 127
    x11, xtst = libraries["libX11.so.6"], libraries["libXtst.so.6"]
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("cannot open display", file=sys.stderr)
        return 1
    display_arg = ctypes.c_void_p(display)
    x, y = int(argv[1]), int(argv[2])
    clicks = 2 if len(argv) > 3 and argv[3] == "double" else 1
    xtst.XTestFakeMotionEvent(display_arg, -1, x, y, 0)
    x11.XFlush(display_arg)
    time.sleep(0.05)
    for _ in range(clicks):
        xtst.XTestFakeButtonEvent(display_arg, 1, True, 0)
        xtst.XTestFakeButtonEvent(display_arg, 1, False, 0)
        x11.XFlush(display_arg)
        time.sleep(0.05)
    x11.XCloseDisplay(display_arg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
