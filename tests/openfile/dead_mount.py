#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A file system whose root does not answer, as a dead network share: every getattr of
its root waits until the test lets it go, then answers as an empty folder.

Usage: dead_mount.py MOUNT_POINT

Mounts on MOUNT_POINT and stays in the foreground. Each getattr of the root writes
"getattr" as a line on stdout the moment it arrives, then waits. A line or the end of
stdin lets every waiting and later getattr answer; the end of stdin also unmounts the
file system and ends the program, so a test that dies releases the mount too.
"""
import errno
import os
import signal
import stat
import sys
import threading
import time

try:
    import fusepy
except ImportError:
    print("fusepy not found (package python3-fusepy)", file=sys.stderr)
    sys.exit(127)
except OSError:
    # fusepy loads libfuse when it is imported.
    print("libfuse.so.2 not found (package libfuse2)", file=sys.stderr)
    sys.exit(127)


class DeadRoot(fusepy.Operations):
    use_ns = True

    def __init__(self, released):
        self.released = released
        self.now = time.time_ns()

    def getattr(self, path, fh=None):
        if path != "/":
            raise fusepy.FuseOSError(errno.ENOENT)
        print("getattr", flush=True)
        self.released.wait()
        return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2, "st_atime": self.now,
                "st_mtime": self.now, "st_ctime": self.now}

    def readdir(self, path, fh):
        return [".", ".."]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    released = threading.Event()

    def watch_stdin():
        for _ in sys.stdin:
            released.set()
        released.set()
        # libfuse ends its loop and unmounts on SIGTERM.
        os.kill(os.getpid(), signal.SIGTERM)

    threading.Thread(target=watch_stdin, daemon=True).start()
    fusepy.FUSE(DeadRoot(released), sys.argv[1], foreground=True, fsname="zelo-dead-mount")
    return 0


if __name__ == "__main__":
    sys.exit(main())
