#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A FUSE file system for the tests: the folder BACKING shown at MOUNTPOINT, where one kind
of call misbehaves.

    stuck_fs.py BACKING MOUNTPOINT READY RELEASE (--stuck | --fail write | --fail fsync)

--stuck: every stat (and so every look-up of a name) waits until the file RELEASE exists,
as on a network mount whose server went away. --fail OP: that call ends with an I/O error.
READY is made once the file system is mounted. The helper ends at SIGTERM, or once RELEASE
exists and the process that started it has ended.
"""
import errno
import os
import sys
import threading
import time

try:
    from fusepy import FUSE, FuseOSError, Operations
except ImportError:
    print("fusepy not found (package python3-fusepy)", file=sys.stderr)
    sys.exit(127)


class Backed(Operations):
    def __init__(self, backing, ready, release, stuck, failing):
        self.backing = backing
        self.ready = ready
        self.stuck = stuck
        self.failing = failing
        self.released = threading.Event()
        self.parent = os.getppid()
        threading.Thread(target=self.watch, args=(release,), daemon=True).start()

    def watch(self, release):
        while not os.path.exists(release):
            time.sleep(0.02)
        self.released.set()
        while os.getppid() == self.parent:
            time.sleep(0.02)
        os._exit(0)

    def real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def fail(self, call):
        if call in self.failing:
            raise FuseOSError(errno.EIO)

    def init(self, path):
        with open(self.ready, "w"):
            pass

    def getattr(self, path, fh=None):
        if self.stuck:
            self.released.wait()
        try:
            st = os.lstat(self.real(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime",
                "st_ctime")
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self.real(path))

    def access(self, path, mode):
        if not os.access(self.real(path), mode):
            raise FuseOSError(errno.EACCES)

    def chmod(self, path, mode):
        os.chmod(self.real(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self.real(path), uid, gid)

    def utimens(self, path, times=None):
        os.utime(self.real(path), times)

    def open(self, path, flags):
        return os.open(self.real(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self.real(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        self.fail("write")
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(self.real(path), length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        self.fail("fsync")
        os.fsync(fh)
        return 0

    def release(self, path, fh):
        os.close(fh)
        return 0

    def rename(self, old, new):
        os.rename(self.real(old), self.real(new))

    def unlink(self, path):
        os.unlink(self.real(path))

    def mkdir(self, path, mode):
        os.mkdir(self.real(path), mode)


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    backing, mountpoint, ready, release = sys.argv[1:5]
    stuck = sys.argv[5] == "--stuck"
    failing = set(sys.argv[6:7]) if sys.argv[5] == "--fail" else set()
    FUSE(Backed(backing, ready, release, stuck, failing), mountpoint, foreground=True,
         nothreads=False)


if __name__ == "__main__":
    main()
