# SPDX-License-Identifier: GPL-3.0-or-later
"""bench/compare's report: the table of medians, the player's ratios against every other
row, and its goals, each against the yardstick measured in the same run."""

import statistics

# The rows the goals are stated against, by the names bench/compare gives them.
BARE = "playbin, mpg123 first"
MPG123 = "mpg123"
FLOOR_LABEL = "ten-line Qt (one QLabel)"
FLOOR_PLAYBIN = "ten-line Qt + playbin"
AUDACIOUS_GTK = "audacious gtk"

# Figures of a yardstick that is not installed here, medians measured side by side on a
# machine of this kind earlier (5 pinned cores, 3-10 rounds). A goal line shows them only
# to say what the ratio would be, marked as recorded: they are no verdict of this run.
RECORDED = {
    AUDACIOUS_GTK: {"cpu:cbr": 0.33, "cpu:vbr": 0.39, "rss": 38.7, "anon": 6.8,
                    "sound": 0.052, "mapped": 0.042, "idle": 4.0},
}

# (what, figure, yardstick row, at most this many times the yardstick's, plus this many
# units). The same figure is read from the player and from the yardstick.
GOALS = [
    ("CPU per minute of audio, CBR", "cpu:cbr", MPG123, 1.0, 0),
    ("CPU per minute of audio, VBR", "cpu:vbr", MPG123, 1.0, 0),
    ("CPU per minute of audio, CBR (the last round's goal)", "cpu:cbr", AUDACIOUS_GTK, 0.5, 0),
    ("anonymous memory while playing", "anon", FLOOR_PLAYBIN, 1.0, 1.0),
    ("anonymous memory while playing", "anon", AUDACIOUS_GTK, 1.1, 0),
    ("RSS while playing", "rss", FLOOR_PLAYBIN, 1.1, 0),
    ("exec to first sound", "sound", BARE, 1.15, 0),
    ("exec to window mapped", "mapped", FLOOR_LABEL, 1.2, 0),
    ("exec to window mapped", "mapped", AUDACIOUS_GTK, 0.7, 0),
]
# (what, figure, at most).
ABSOLUTE_GOALS = [
    ("idle wakeups per second, no file", "idle", 0.1),
]

# (heading, figure, format, unit, with the minimum)
COLUMNS = [
    ("CPU s/min CBR", "cpu:cbr", "{:.3f}", "s", True),
    ("CPU s/min VBR", "cpu:vbr", "{:.3f}", "s", True),
    ("RSS MB", "rss", "{:.1f}", "MB", True),
    ("anonymous MB", "anon", "{:.1f}", "MB", True),
    ("threads", "threads", "{:.0f}", "", False),
    ("switches/s", "switches", "{:.0f}", "/s", False),
    ("exec to sound s", "sound", "{:.3f}", "s", True),
    ("exec to mapped s", "mapped", "{:.3f}", "s", True),
    ("idle wakeups/s", "idle", "{:.2f}", "/s", False),
    ("idle RSS MB", "idle_rss", "{:.1f}", "MB", False),
]
FORMATS = {key: (form, unit) for _, key, form, unit, _ in COLUMNS}


def median(row, key):
    values = row.get(key, [])
    return statistics.median(values) if values else None


def cell(values, form, with_min=False):
    if not values:
        return "-"
    text = form.format(statistics.median(values))
    if with_min:
        text += " (" + form.format(min(values)) + ")"
    return text


def figure(key, value):
    form, unit = FORMATS[key]
    return form.format(value) + (f" {unit}" if unit and not unit.startswith("/") else unit)


def report(roster, results, missing):
    """roster: the players measured, in order; results: each one's figures by name, lists
    of one value a round; missing: (row, why) of the yardsticks not measured."""
    print("medians (minimums):")
    print("| player | " + " | ".join(c[0] for c in COLUMNS) + " |")
    print("|---|" + "---|" * len(COLUMNS))
    for player in roster:
        row = results[player.name]
        print(f"| {player.name} | "
              + " | ".join(cell(row.get(key, []), form, m) for _, key, form, _, m in COLUMNS)
              + " |")
    ours = [p.name for p in roster if p.name.startswith("zelo")]
    for name in ours:
        row = results[name]
        if row.get("stopped"):
            print(f"\n{name} after Stop: {cell(row['stopped'], '{:.2f}', True)} wakeups/s on "
                  "the threads alive throughout (the marquee's 2.5 ticks a second)")
            for note in sorted(set(row.get("stopped_threads", []))):
                print(f"  threads that came or went in a round:{note}")
    if missing:
        print("\nyardsticks missing: " + "; ".join(f"{row} ({why})" for row, why in missing))
    for name in ours:
        ratios(name, roster, results)
        goals(name, results, dict(missing))


def ratios(name, roster, results):
    mine_row = results[name]
    print(f"\n{name}'s ratios (medians of this run):")
    for player in roster:
        if player.name == name:
            continue
        parts = []
        for label, key in (("CPU", "cpu:cbr"), ("CPU VBR", "cpu:vbr"), ("RSS", "rss"),
                           ("anonymous", "anon"), ("first sound", "sound"),
                           ("mapped", "mapped"), ("idle wakeups", "idle")):
            mine, theirs = median(mine_row, key), median(results[player.name], key)
            if mine is not None and theirs:
                parts.append(f"{label} {mine / theirs:.2f}x")
        print(f"  against {player.name}: " + (", ".join(parts) or "nothing in common"))


def goals(name, results, missing):
    mine_row = results[name]
    print(f"{name}'s goals (each against the yardstick measured in this run):")
    for what, key, yardstick, factor, plus in GOALS:
        bound = f"{factor}x {yardstick}'s" + (f" + {figure(key, plus)}" if plus else "")
        mine = median(mine_row, key)
        if mine is None:
            print(f"  {what} <= {bound}: not measured for {name}")
            continue
        if yardstick in missing:
            recorded = RECORDED.get(yardstick, {}).get(key)
            aside = (f"; {mine / recorded:.2f}x the figure {figure(key, recorded)} recorded "
                     "in an earlier run" if recorded else "")
            print(f"  {what} <= {bound}: no verdict, {yardstick} is missing "
                  f"({missing[yardstick]}); {name} {figure(key, mine)}{aside}")
            continue
        theirs = median(results.get(yardstick, {}), key)
        if not theirs:
            print(f"  {what} <= {bound}: no verdict, {yardstick} gave no such figure in "
                  "this run")
            continue
        limit = theirs * factor + plus
        verdict = "met" if mine <= limit else "NOT met"
        print(f"  {what} <= {bound}: {figure(key, mine)}, limit {figure(key, limit)} "
              f"({mine / theirs:.2f}x the {figure(key, theirs)} measured in this run) {verdict}")
    for what, key, limit in ABSOLUTE_GOALS:
        mine = median(mine_row, key)
        if mine is None:
            print(f"  {what} <= {figure(key, limit)}: not measured")
            continue
        verdict = "met" if mine <= limit else "NOT met"
        print(f"  {what} <= {figure(key, limit)}: {figure(key, mine)} {verdict}")
