#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the player against the bare engine and other players, interleaved; run by
bench/compare inside its private sound server, X server and session bus.

For every player and file, in every round: exec to first sound (the first 10 ms above
-44 dBFS on the sink's monitor), exec to window mapped (GUI players), resident and
proportional memory and threads 10 s after exec, then CPU time and context switches per
second over a span of playing. GUI players are also started with no file to count their
idle wakeups; the player is also counted after a stop. Prints medians (minimums) and the
player's ratios against each other row and against its goals.
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop

RATE = 44100
CHUNK_FRAMES = RATE // 100  # 10 ms, mono
CHUNK_BYTES = CHUNK_FRAMES * 2
# -44 dBFS as the root mean square of 16-bit samples.
LOUD_RMS = 32768 * 10 ** (-44 / 20)

# Figures of players that are not installed here, measured side by side on this kind of
# machine earlier (performance-facts.md); used for the goals stated against them.
RECORDED = {
    "audacious-gtk": {"cpu": 0.67, "rss": 38.9, "sound": 0.097, "mapped": 0.087, "idle": 4.0},
}


def env_number(name, default):
    value = os.environ.get(name, "")
    return float(value) if value else default


RUNS = int(env_number("ZELO_BENCH_RUNS", 5))
SETTLE = env_number("ZELO_BENCH_SETTLE", 10)
SPAN = env_number("ZELO_BENCH_SPAN", 20)
IDLE = env_number("ZELO_BENCH_IDLE", 20)
IDLE_SETTLE = env_number("ZELO_BENCH_IDLE_SETTLE", 5)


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


def tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except OSError:
        return []


def cpu_ns(pid):
    """CPU time of all the process's threads, in nanoseconds."""
    total = 0
    for tid in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def switches(pid):
    """Voluntary (the thread slept and was woken) and all context switches."""
    voluntary = involuntary = 0
    for tid in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        voluntary += int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches:"):
                        involuntary += int(line.split()[1])
        except OSError:
            pass
    return voluntary, voluntary + involuntary


def memory(pid):
    """Resident and proportional set size in MB, and the number of threads."""
    rss = pss = 0.0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Rss:"):
                rss = int(line.split()[1]) / 1024
            elif line.startswith("Pss:"):
                pss = int(line.split()[1]) / 1024
    threads = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("Threads:"):
                threads = int(line.split()[1])
    return rss, pss, threads


def sink_inputs():
    out = subprocess.run(["pactl", "list", "sink-inputs", "short"], capture_output=True,
                         text=True).stdout
    return len([line for line in out.splitlines() if line.strip()])


class Player:
    def __init__(self, name, command, gui=False, environment=None, no_file_command=None):
        self.name = name
        self.command = command
        self.gui = gui
        self.environment = environment or {}
        self.no_file_command = no_file_command


def start(player, argv):
    environment = dict(os.environ)
    environment.update(player.environment)
    return subprocess.Popen(argv, env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def end(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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
    sound = SoundWatch(device)
    watcher = watch_map() if player.gui else None
    started = time.monotonic_ns()
    process = start(player, player.command + [path])
    result = {}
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
    result["rss"], result["pss"], result["threads"] = memory(process.pid)
    cpu0, (_, all0) = cpu_ns(process.pid), switches(process.pid)
    begin = time.monotonic_ns()
    time.sleep(SPAN)
    cpu1, (_, all1) = cpu_ns(process.pid), switches(process.pid)
    elapsed = (time.monotonic_ns() - begin) / 1e9
    result["cpu"] = (cpu1 - cpu0) / 1e9 / elapsed * 60
    result["switches"] = (all1 - all0) / elapsed
    if after_stop is not None:
        after_stop(process, result)
    end(process)
    return result


def measure_idle(player):
    settle_between()
    process = start(player, player.no_file_command or player.command)
    time.sleep(IDLE_SETTLE)
    if process.poll() is not None:
        return {}
    rss, _, _ = memory(process.pid)
    (voluntary0, _) = switches(process.pid)
    begin = time.monotonic_ns()
    time.sleep(IDLE)
    (voluntary1, _) = switches(process.pid)
    elapsed = (time.monotonic_ns() - begin) / 1e9
    end(process)
    return {"idle": (voluntary1 - voluntary0) / elapsed, "idle_rss": rss}


def zelo_after_stop(process, result):
    """Stops the track over MPRIS and counts the wakeups that remain."""
    mpris("Stop")
    time.sleep(2)
    (voluntary0, _) = switches(process.pid)
    begin = time.monotonic_ns()
    time.sleep(IDLE)
    (voluntary1, _) = switches(process.pid)
    result["stopped"] = (voluntary1 - voluntary0) / ((time.monotonic_ns() - begin) / 1e9)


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
        end(process)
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
    end(process)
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


def players(zelo):
    gst = shutil.which("gst-launch-1.0")
    found = [Player("zelo", [zelo], gui=True,
                    environment={"QT_QPA_PLATFORM": "xcb"})]
    # Another build of the player, measured in the same rounds for a before and after.
    before = os.environ.get("ZELO_BENCH_BEFORE", "")
    if before:
        found.append(Player("zelo before", [before], gui=True,
                            environment={"QT_QPA_PLATFORM": "xcb"}))
    if gst:
        uri = ["playbin"]
        found.append(Player("playbin, mpg123 first", [gst, "-q"] + uri,
                            environment={"GST_PLUGIN_FEATURE_RANK": "mpg123audiodec:MAX"}))
        found.append(Player("playbin, default", [gst, "-q"] + uri,
                            environment={"GST_PLUGIN_FEATURE_RANK": ""}))
    else:
        print("skipping the bare engine: gst-launch-1.0 is not installed", file=sys.stderr)
    if shutil.which("mpg123"):
        found.append(Player("mpg123", ["mpg123", "-q", "-o", "pulse"]))
    else:
        print("skipping mpg123: not installed", file=sys.stderr)
    for name, program in (("audacious", "audacious"), ("qmmp", "qmmp")):
        if shutil.which(program):
            found.append(Player(name, [program], gui=True))
        else:
            print(f"skipping {name}: not installed (nothing is installed for it)",
                  file=sys.stderr)
    return found


def argument(player, path):
    """The file as each player takes it: a URI for playbin, a path for the others."""
    if player.command[-1] == "playbin":
        return "uri=file://" + path
    return path


def summary(values):
    return (statistics.median(values), min(values)) if values else (None, None)


def cell(values, form, with_min=False):
    median, least = summary(values)
    if median is None:
        return "-"
    text = form.format(median)
    if with_min:
        text += " (" + form.format(least) + ")"
    return text


def main():
    global MAP_WATCH
    zelo, MAP_WATCH, device = sys.argv[1:4]
    files = sys.argv[4:]
    roster = players(zelo)
    if os.environ.get("ZELO_BENCH_COMMANDS"):
        commands_report(roster, files, device)
        return
    results = {p.name: {} for p in roster}

    def add(name, key, values):
        for k, v in values.items():
            results[name].setdefault(f"{k}:{key}" if k == "cpu" else k, []).append(v)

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
                stop = zelo_after_stop if (player.name.startswith("zelo") and index == 0) else None
                measured = measure_playing(player, argument(player, path), device, stop)
                if kind != "cbr":
                    measured = {k: v for k, v in measured.items() if k == "cpu"}
                add(player.name, kind, measured)
        for player in order:
            if player.gui:
                add(player.name, "", measure_idle(player))
    report(roster, results)


def report(roster, results):
    columns = [
        ("CPU s/min CBR", "cpu:cbr", "{:.3f}", True),
        ("CPU s/min VBR", "cpu:vbr", "{:.3f}", True),
        ("RSS MB", "rss", "{:.1f}", True),
        ("PSS MB", "pss", "{:.1f}", False),
        ("threads", "threads", "{:.0f}", False),
        ("switches/s", "switches", "{:.0f}", False),
        ("exec to sound s", "sound", "{:.3f}", True),
        ("exec to mapped s", "mapped", "{:.3f}", True),
        ("idle wakeups/s", "idle", "{:.2f}", False),
        ("idle RSS MB", "idle_rss", "{:.1f}", False),
    ]
    print("| player | " + " | ".join(c[0] for c in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for player in roster:
        row = results[player.name]
        print(f"| {player.name} | "
              + " | ".join(cell(row.get(key, []), form, m) for _, key, form, m in columns)
              + " |")
    ours = [p.name for p in roster if p.name.startswith("zelo")]
    for name in ours:
        if results[name].get("stopped"):
            print(f"\n{name} after Stop: {cell(results[name]['stopped'], '{:.2f}', True)} "
                  "wakeups/s (the marquee's 2.5 ticks a second)")
    for name in ours:
        ratios_and_goals(name, roster, results)


def median(row, key):
    values = row.get(key, [])
    return statistics.median(values) if values else None


def ratios_and_goals(name, roster, results):
    zelo = results[name]
    print(f"\n{name}'s ratios (medians of this run):")
    for player in roster:
        if player.name == name:
            continue
        parts = []
        for label, key in (("CPU", "cpu:cbr"), ("CPU VBR", "cpu:vbr"), ("RSS", "rss"),
                           ("PSS", "pss"), ("first sound", "sound"), ("mapped", "mapped"),
                           ("idle wakeups", "idle")):
            mine, theirs = median(zelo, key), median(results[player.name], key)
            if mine is not None and theirs:
                parts.append(f"{label} {mine / theirs:.2f}x")
        print(f"  against {player.name}: " + ", ".join(parts))

    print(f"{name}'s goals:")
    bare = results.get("playbin, mpg123 first", {})
    audacious = results.get("audacious", {})

    def against(key, recorded_key):
        theirs = median(audacious, key)
        if theirs:
            return theirs, "measured"
        return RECORDED["audacious-gtk"][recorded_key], "recorded figure"

    def goal(text, value, limit, unit=""):
        if value is None:
            print(f"  {text}: not measured")
            return
        verdict = "met" if value <= limit else "NOT met"
        print(f"  {text}: {value:.3f}{unit} (goal <= {limit}{unit}) {verdict}")

    for key, label in (("cpu:cbr", "CBR"), ("cpu:vbr", "VBR")):
        mine, theirs = median(zelo, key), median(bare, key)
        goal(f"CPU {label} / bare playbin (mpg123)", mine / theirs if mine and theirs else None,
             1.0, "x")
    mine = median(zelo, "cpu:cbr")
    theirs, source = against("cpu", "cpu")
    goal(f"CPU / Audacious GTK ({source})", mine / theirs if mine else None, 0.5, "x")
    goal("RSS while playing", median(zelo, "rss"), 36, " MB")
    mine, theirs = median(zelo, "sound"), median(bare, "sound")
    goal("exec to first sound / bare playbin (mpg123)",
         mine / theirs if mine and theirs else None, 1.2, "x")
    mine = median(zelo, "mapped")
    theirs, source = against("mapped", "mapped")
    goal(f"exec to window mapped / Audacious GTK ({source})",
         mine / theirs if mine else None, 0.8, "x")
    goal("idle wakeups per second, no file", median(zelo, "idle"), 0.1, "/s")


if __name__ == "__main__":
    main()
