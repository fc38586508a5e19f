# SPDX-License-Identifier: GPL-3.0-or-later
"""What bench/compare reads of a running player: its threads' CPU time and context
switches from /proc, its memory, and the session bus names it owns.

Counts are taken per thread and compared between the threads alive at both readings:
a sum over the threads alive at each end goes wrong when threads end in between (their
switches vanish from the second sum, and the difference can come out negative)."""

import os
import re
import subprocess
import time


def thread_readings(pid):
    """Each thread's (CPU nanoseconds, voluntary switches, involuntary switches), keyed by
    thread id and start time (a thread id can be reused)."""
    readings = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return readings
    for tid in tids:
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/stat") as f:
                # The fields after the command's closing parenthesis start at field 3;
                # the start time is field 22.
                started = f.read().rsplit(")", 1)[1].split()[19]
            with open(f"{base}/schedstat") as f:
                cpu = int(f.read().split()[0])
            voluntary = involuntary = 0
            with open(f"{base}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        voluntary = int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches:"):
                        involuntary = int(line.split()[1])
        except (OSError, ValueError, IndexError):
            continue  # The thread ended while it was read.
        readings[(tid, started)] = (cpu, voluntary, involuntary)
    return readings


class Span:
    """What the threads did between two readings, elapsed seconds apart."""

    def __init__(self, before, after, elapsed):
        both = before.keys() & after.keys()
        came = after.keys() - before.keys()
        self.elapsed = elapsed
        self.went = len(before.keys() - after.keys())
        self.came = len(came)

        def total(keys, index, since=True):
            return sum(after[k][index] - (before[k][index] if since else 0) for k in keys)

        # CPU time: the threads alive throughout, and all of each thread that came (it
        # started inside the span). The time of a thread that went is lost after its last
        # reading: see went.
        self.cpu_seconds = (total(both, 0) + total(came, 0, since=False)) / 1e9
        self.wakeups = total(both, 1) / elapsed
        self.switches = (total(both, 1) + total(both, 2)) / elapsed
        self.came_wakeups = total(came, 1, since=False) / elapsed

    def threads_note(self):
        """Says which threads the counts leave out, or nothing when none came or went."""
        if not self.came and not self.went:
            return ""
        return (f" ({self.came} threads came, {self.came_wakeups:.2f} wakeups/s of theirs "
                f"not counted; {self.went} went)")


def span(pid, seconds):
    """Reads the process's threads, waits, reads them again."""
    before = thread_readings(pid)
    begin = time.monotonic_ns()
    time.sleep(seconds)
    after = thread_readings(pid)
    return Span(before, after, (time.monotonic_ns() - begin) / 1e9)


def memory(pid):
    """Resident, proportional and anonymous memory in MB, and the number of threads."""
    figures = {"Rss": 0.0, "Pss": 0.0, "Anonymous": 0.0}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name = line.split(":", 1)[0]
            if name in figures:
                figures[name] = int(line.split()[1]) / 1024
    threads = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("Threads:"):
                threads = int(line.split()[1])
    return {"rss": figures["Rss"], "pss": figures["Pss"], "anon": figures["Anonymous"],
            "threads": threads}


def bus_call(method, *arguments):
    result = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", f"org.freedesktop.DBus.{method}", *arguments],
        capture_output=True, text=True, timeout=10)
    return result.stdout if result.returncode == 0 else ""


def bus_names():
    """The well-known names on the session bus."""
    return {name for name in re.findall(r'string "([^"]*)"', bus_call("ListNames"))
            if not name.startswith(":") and name != "org.freedesktop.DBus"}


def bus_names_of(pid):
    """The well-known names that the process owns on the session bus."""
    owned = set()
    for name in bus_names():
        found = re.search(r"uint32 (\d+)",
                          bus_call("GetConnectionUnixProcessID", f"string:{name}"))
        if found and int(found.group(1)) == pid:
            owned.add(name)
    return owned


def wait_names_gone(names, timeout=10):
    """Waits until none of the names is on the bus: a player started while an ending one
    still holds its name hands its file over and ends."""
    deadline = time.monotonic() + timeout
    while names and time.monotonic() < deadline:
        if not names & bus_names():
            return True
        time.sleep(0.02)
    return not names
