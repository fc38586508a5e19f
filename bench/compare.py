#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the player against the bare engine, the floor programs and other players,
interleaved; run by bench/compare inside its private sound server, X server and session
bus.

For every player and file, in every round: exec to first sound (the first 10 ms above
-44 dBFS on the sink's monitor), exec to window mapped (GUI players), resident and
anonymous memory and threads 10 s after exec, then CPU time and context switches per
second over a span of playing. GUI players are also started with no file to count their
idle wakeups; the player is also counted after a stop. Each start waits until the one
before has ended and its bus names are gone. Prints medians (minimums) and the player's
ratios against each other row and against its goals.
"""

import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time
import warnings

from compare_proc import bus_names_of, memory, span, wait_names_gone
from compare_report import AUDACIOUS_GTK, BARE, FLOOR_LABEL, FLOOR_PLAYBIN, MPG123, report

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop

RATE = 44100
CHUNK_FRAMES = RATE // 100  # 10 ms, mono
CHUNK_BYTES = CHUNK_FRAMES * 2
# -44 dBFS as the root mean square of 16-bit samples.
LOUD_RMS = 32768 * 10 ** (-44 / 20)


def env_number(name, default):
    value = os.environ.get(name, "")
    return float(value) if value else default


RUNS = int(env_number("ZELO_BENCH_RUNS", 5))
SETTLE = env_number("ZELO_BENCH_SETTLE", 10)
SPAN = env_number("ZELO_BENCH_SPAN", 20)
IDLE = env_number("ZELO_BENCH_IDLE", 20)
IDLE_SETTLE = env_number("ZELO_BENCH_IDLE_SETTLE", 5)
LENGTH = env_number("ZELO_BENCH_LENGTH", 300)


class SoundWatch:
    """A silent low-latency stream keeps the sink running and quick, and the sink's monitor
    is read in 10 ms pieces, keeping when the sound came and went. For a start both end
    once the first sound is heard, so that neither shapes the sink's latency (and the
    player's wakeups) while the CPU time is counted."""

    def __init__(self, device):
        self.keeper = subprocess.Popen(
            ["pacat", "--playback", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=10", f"--device={device}", "/dev/zero"])
        self.process = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=5", f"--device={device}.monitor"],
            stdout=subprocess.PIPE, bufsize=0)
        self.lock = threading.Lock()
        # (arrival in monotonic nanoseconds, loud) for each change, the first piece included.
        self.changes = []
        self.chunks = 0
        threading.Thread(target=self.read, daemon=True).start()
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            with self.lock:
                if self.chunks >= 5:
                    break
            time.sleep(0.005)

    def read(self):
        pending = b""
        stream = self.process.stdout
        while True:
            data = stream.read(CHUNK_BYTES - len(pending))
            if not data:
                return
            pending += data
            if len(pending) < CHUNK_BYTES:
                continue
            now = time.monotonic_ns()
            loud = audioop.rms(pending, 2) > LOUD_RMS
            pending = b""
            with self.lock:
                self.chunks += 1
                if not self.changes or self.changes[-1][1] != loud:
                    self.changes.append((now, loud))

    def first_after(self, start, loud, timeout):
        """When the sound first was (loud) or was not (not loud) after start."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                state = None
                for at, now_loud in self.changes:
                    if at > start and now_loud == loud:
                        return at
                    if at <= start:
                        state = now_loud
                if state == loud and self.changes:
                    # Already so at start: the piece after start counts.
                    return start
            time.sleep(0.002)
        return None

    def first_loud_after(self, start, timeout):
        return self.first_after(start, True, timeout)

    def stop(self):
        for process in (self.process, self.keeper):
            process.terminate()
            process.wait()


def sink_inputs():
    out = subprocess.run(["pactl", "list", "sink-inputs", "short"], capture_output=True,
                         text=True).stdout
    return len([line for line in out.splitlines() if line.strip()])


class Player:
    """How to start one row of the table: gui (it maps a window), plays (it makes sound),
    takes ("path", "uri" or None: how it is given the file), idle (it is also started
    with no file, no_file_command when given)."""

    def __init__(self, name, command, gui=False, plays=True, takes="path", idle=None,
                 environment=None, no_file_command=None):
        self.name = name
        self.command = command
        self.gui = gui
        self.plays = plays
        self.takes = takes
        self.idle = gui if idle is None else idle
        self.environment = environment or {}
        self.no_file_command = no_file_command


def start(player, argv):
    environment = dict(os.environ)
    environment.update(player.environment)
    return subprocess.Popen(argv, env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def end(process, name):
    """Ends the process and waits until it is gone, with the bus names it held."""
    names = bus_names_of(process.pid) if process.poll() is None else set()
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if not wait_names_gone(names):
        print(f"  {name}'s bus names stayed after it ended: {', '.join(sorted(names))}",
              file=sys.stderr)


def watch_map():
    watcher = subprocess.Popen([MAP_WATCH], stdout=subprocess.PIPE, text=True)
    if watcher.stdout.readline().strip() != "ready":
        watcher.kill()
        raise SystemExit("map_watch could not watch the X screen")
    return watcher


def mapped_at(watcher, timeout=10):
    result = [None]

    def read():
        line = watcher.stdout.readline().split()
        if line:
            result[0] = int(line[0])

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    reader.join(timeout)
    watcher.kill()
    watcher.wait()
    return result[0]


def sleep_until(moment_ns):
    delay = (moment_ns - time.monotonic_ns()) / 1e9
    if delay > 0:
        time.sleep(delay)


def settle_between():
    """Waits until the sink has no stream left from the start before."""
    for _ in range(1000):
        if sink_inputs() == 0:
            return
        time.sleep(0.01)


def measure_playing(player, path, device, after_stop=None):
    settle_between()
    sound = SoundWatch(device) if player.plays else None
    watcher = watch_map() if player.gui else None
    started = time.monotonic_ns()
    process = start(player, player.command + ([path] if player.takes else []))
    result = {}
    if sound is not None:
        heard = sound.first_loud_after(started, 10)
        sound.stop()
        if heard is not None:
            result["sound"] = (heard - started) / 1e9
    if watcher is not None:
        mapped = mapped_at(watcher)
        if mapped is not None:
            result["mapped"] = (mapped - started) / 1e9
    sleep_until(started + int(SETTLE * 1e9))
    if process.poll() is not None:
        print(f"  {player.name} ended early ({process.returncode})", file=sys.stderr)
        return result
    result.update(memory(process.pid))
    if player.plays:
        playing = span(process.pid, SPAN)
        result["cpu"] = playing.cpu_seconds / playing.elapsed * 60
        result["switches"] = playing.switches
        if after_stop is not None:
            after_stop(process, result)
    end(process, player.name)
    return result


def measure_idle(player):
    settle_between()
    process = start(player, player.no_file_command or player.command)
    time.sleep(IDLE_SETTLE)
    if process.poll() is not None:
        return {}
    rss = memory(process.pid)["rss"]
    idle = span(process.pid, IDLE)
    end(process, player.name)
    return {"idle": idle.wakeups, "idle_rss": rss}


def zelo_after_stop(process, result):
    """Stops the track over MPRIS and counts the wakeups that remain, per thread: the
    engine's threads end in between."""
    mpris("Stop")
    time.sleep(2)
    stopped = span(process.pid, IDLE)
    result["stopped"] = stopped.wakeups
    note = stopped.threads_note()
    if note:
        result["stopped_threads"] = note


def mpris(method, *arguments):
    subprocess.run(["dbus-send", "--session", "--type=method_call",
                    "--dest=org.mpris.MediaPlayer2.zelo", "/org/mpris/MediaPlayer2",
                    f"org.mpris.MediaPlayer2.Player.{method}", *arguments],
                   capture_output=True)


# The remote-control steps of one start, each with the sound it should lead to: (name,
# method, arguments, loud afterwards, seconds to let it play first). The file sounds for
# its first 30 s and is silent after.
COMMANDS = [
    ("pause", "Pause", [], False, 3),
    ("resume", "Play", [], True, 1),
    ("stop", "Stop", [], False, 2),
    ("play after stop", "Play", [], True, 1),
    ("seek into silence", "Seek", ["int64:37000000"], False, 2),
    ("seek back into sound", "Seek", ["int64:-30000000"], True, 1),
]


def measure_commands(player, path, device):
    """How soon the sound follows each remote-control command."""
    settle_between()
    sound = SoundWatch(device)
    started = time.monotonic_ns()
    process = start(player, player.command + [path])
    result = {}
    heard = sound.first_loud_after(started, 10)
    if heard is None:
        sound.stop()
        end(process, player.name)
        return result
    result["first sound"] = (heard - started) / 1e9
    for name, method, arguments, loud, wait in COMMANDS:
        time.sleep(wait)
        sent = time.monotonic_ns()
        mpris(method, *arguments)
        came = sound.first_after(sent, loud, 5)
        if came is not None:
            result[name] = (came - sent) / 1e9
    sound.stop()
    end(process, player.name)
    return result


def commands_report(roster, files, device):
    ours = [p for p in roster if p.name.startswith("zelo")]
    results = {p.name: {} for p in ours}
    for round_number in range(RUNS):
        print(f"round {round_number + 1}/{RUNS}", file=sys.stderr)
        order = ours[round_number % len(ours):] + ours[:round_number % len(ours)]
        for player in order:
            for key, value in measure_commands(player, files[0], device).items():
                results[player.name].setdefault(key, []).append(value)
    names = ["first sound"] + [c[0] for c in COMMANDS]
    print("seconds from the command to the sound following it, median (min, max):")
    print("| player | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for player in ours:
        row = results[player.name]
        cells = []
        for name in names:
            values = row.get(name, [])
            cells.append(f"{statistics.median(values):.3f} ({min(values):.3f}, "
                         f"{max(values):.3f})" if values else "-")
        print(f"| {player.name} | " + " | ".join(cells) + " |")


def players(zelo, floor_dir):
    """The rows that can be measured here, and (row, why) for each one that cannot."""
    xcb = {"QT_QPA_PLATFORM": "xcb"}
    # The player lifts the mpg123 decoder above libav; the rows it is held against use it.
    mpg123_first = {"GST_PLUGIN_FEATURE_RANK": "mpg123audiodec:MAX"}
    found = [Player("zelo", [zelo], gui=True, environment=xcb)]
    missing = []
    # Another build of the player, measured in the same rounds for a before and after.
    before = os.environ.get("ZELO_BENCH_BEFORE", "")
    if before:
        found.append(Player("zelo before", [before], gui=True, environment=xcb))
    gst = shutil.which("gst-launch-1.0")
    if gst:
        found.append(Player(BARE, [gst, "-q", "playbin"], takes="uri",
                            environment=mpg123_first))
        found.append(Player("playbin, default", [gst, "-q", "playbin"], takes="uri",
                            environment={"GST_PLUGIN_FEATURE_RANK": ""}))
    else:
        missing += [(BARE, "gst-launch-1.0 is not installed"),
                    ("playbin, default", "gst-launch-1.0 is not installed")]
    if shutil.which("mpg123"):
        found.append(Player(MPG123, ["mpg123", "-q", "-o", "pulse"]))
    else:
        missing.append((MPG123, "not installed"))
    # The floor of this stack, built by bench/compare: its window, and its window playing.
    found.append(Player(FLOOR_LABEL, [os.path.join(floor_dir, "floor_qt_label")], gui=True,
                        plays=False, takes=None, idle=False, environment=xcb))
    found.append(Player(FLOOR_PLAYBIN, [os.path.join(floor_dir, "floor_qt_playbin")],
                        gui=True, idle=False, environment=dict(xcb, **mpg123_first)))
    # Other players, where they are installed; bench/compare installs none of them.
    for name, command in ((AUDACIOUS_GTK, ["audacious", "--gtk"]),
                          ("audacious qt", ["audacious", "--qt"]),
                          ("qmmp", ["qmmp"])):
        if shutil.which(command[0]):
            found.append(Player(name, command, gui=True))
        else:
            missing.append((name, f"{command[0]} is not installed"))
    for name, why in missing:
        print(f"skipping {name}: {why}", file=sys.stderr)
    return found, missing


def argument(player, path):
    """The file as each player takes it: a URI for playbin, a path for the others."""
    if player.takes == "uri":
        return "uri=" + pathlib.Path(path).as_uri()
    return path


def main():
    global MAP_WATCH
    zelo, MAP_WATCH, floor_dir, device = sys.argv[1:5]
    files = sys.argv[5:]
    roster, missing = players(zelo, floor_dir)
    if os.environ.get("ZELO_BENCH_COMMANDS"):
        commands_report(roster, files, device)
        return
    if LENGTH < SETTLE + SPAN + 1:
        raise SystemExit(f"the files last {LENGTH:.0f} s: too short for {SETTLE:.0f} s of "
                         f"settling and {SPAN:.0f} s of playing measured")
    results = {p.name: {} for p in roster}

    def add(name, kind, values):
        for key, value in values.items():
            key = f"cpu:{kind}" if key == "cpu" else key
            results[name].setdefault(key, []).append(value)

    print(f"{RUNS} rounds; files: {', '.join(os.path.basename(f) for f in files)}; "
          f"{SPAN:.0f} s of playing measured after {SETTLE:.0f} s, idle over {IDLE:.0f} s",
          file=sys.stderr)
    for round_number in range(RUNS):
        order = roster[round_number % len(roster):] + roster[:round_number % len(roster)]
        load = os.getloadavg()[0]
        print(f"round {round_number + 1}/{RUNS} (load {load:.1f})", file=sys.stderr)
        for index, path in enumerate(files):
            kind = "vbr" if "vbr" in os.path.basename(path) else "cbr"
            for player in order:
                if index > 0 and not player.plays:
                    continue  # One start is enough for a program that plays no file.
                stop = zelo_after_stop if (player.name.startswith("zelo") and index == 0) else None
                measured = measure_playing(player, argument(player, path), device, stop)
                if kind != "cbr":
                    measured = {k: v for k, v in measured.items() if k == "cpu"}
                add(player.name, kind, measured)
        for player in order:
            if player.idle:
                add(player.name, "", measure_idle(player))
    report(roster, results, missing)


if __name__ == "__main__":
    main()
