#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command beside a mount that never answers, as a dead network share does.

Usage: stuck_fuse_mount.py MOUNTPOINT COUNT -- COMMAND [ARGUMENT...]

In a private mount namespace (so nothing leaks to the rest of the machine), MOUNTPOINT
holds COUNT files stuck001.mp3 ... whose stat answers at once and whose open and read wait
until released. COMMAND runs in that namespace; its process id is printed as "pid N".
A line "release" on standard input lets every waiting call go on (reads then give zero
bytes of silence); the end of standard input, or COMMAND ending, ends the command, the
file system and the mount. Exits with COMMAND's exit code. Needs root, /dev/fuse and the
packages fuse3 and python3-fusepy.
"""
import ctypes
import errno
import os
import signal
import stat
import subprocess
import sys
import threading
import time

try:
    import fusepy
except ImportError:
    sys.exit("stuck_fuse_mount.py needs fusepy (Debian package python3-fusepy)")

CLONE_NEWNS = 0x00020000
MS_REC = 0x4000
MS_PRIVATE = 1 << 18
MNT_DETACH = 2
FILE_SIZE = 1 << 20


class StuckFiles(fusepy.Operations):
    def __init__(self, count, released):
        self.names = {"stuck%03d.mp3" % (i + 1) for i in range(count)}
        self.released = released

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path[1:] in self.names:
            return {"st_mode": stat.S_IFREG | 0o444, "st_nlink": 1, "st_size": FILE_SIZE}
        raise fusepy.FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", ".."] + sorted(self.names)

    def open(self, path, flags):
        self.released.wait()
        return 0

    def read(self, path, size, offset, fh):
        self.released.wait()
        return bytes(max(0, min(size, FILE_SIZE - offset)))


def serve(mountpoint, count, control):
    released = threading.Event()

    def wait_for_release():
        os.read(control, 1)
        released.set()

    threading.Thread(target=wait_for_release, daemon=True).start()
    fusepy.FUSE(StuckFiles(count, released), mountpoint, foreground=True, nothreads=False)


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.exit(__doc__)
    mountpoint, count, command = sys.argv[1], int(sys.argv[2]), sys.argv[4:]
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        sys.exit("cannot make a private mount namespace: " + os.strerror(ctypes.get_errno()))
    if libc.mount(None, b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        sys.exit("cannot make the mounts private: " + os.strerror(ctypes.get_errno()))
    control_read, control_write = os.pipe()
    server = os.fork()
    if server == 0:
        os.close(control_write)
        serve(mountpoint, count, control_read)
        os._exit(0)
    os.close(control_read)
    deadline = time.monotonic() + 10
    while not os.path.ismount(mountpoint):
        if time.monotonic() > deadline or os.waitpid(server, os.WNOHANG)[0] != 0:
            sys.exit("the stuck file system did not mount on " + mountpoint)
        time.sleep(0.02)
    child = subprocess.Popen(command)
    print("pid %d" % child.pid, flush=True)

    def release():
        try:
            os.write(control_write, b"r")
        except OSError:
            pass

    def watch_input():
        for line in sys.stdin:
            if line.strip() == "release":
                release()
        child.terminate()

    threading.Thread(target=watch_input, daemon=True).start()
    code = child.wait()
    release()
    libc.umount2(mountpoint.encode(), MNT_DETACH)
    os.kill(server, signal.SIGTERM)
    os.waitpid(server, 0)
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    main()
