#!/usr/bin/env python3
"""The figures of bench/frames.sh from its frame logs.

    bench/frames-summary.py RESULTS_DIR SIZE...

Reads RESULTS_DIR/frames-SIZE.csv (the game's frame log) and
RESULTS_DIR/frames-SIZE.stats (processor share, peak memory) for each size,
prints one table and writes RESULTS_DIR/frames.json for scripts/bench-table.py.

Frames are grouped by the mode the log names: "10" is play, "build" (and
"11", the update that starts a game) a level build, "loader" the asset
loader, everything else the menus. Percentiles are over the play frames.
"""
import csv
import json
import os
import sys


def group(mode):
    if mode == "10":
        return "play"
    if mode in ("build", "11"):
        return "build"
    if mode == "loader":
        return "loader"
    return "menus"


def percentile(values, p):
    if not values:
        return float("nan")
    s = sorted(values)
    k = min(len(s) - 1, max(0, int(round(p / 100.0 * (len(s) - 1)))))
    return s[k]


def read_stats(path):
    stats = {}
    try:
        with open(path) as f:
            for line in f:
                key, value = line.split()
                stats[key] = float(value)
    except (OSError, ValueError):
        pass
    return stats


def summarise(results, size):
    path = os.path.join(results, "frames-%s.csv" % size)
    with open(path) as f:
        rows = list(csv.DictReader(f))
    if not rows:
        raise ValueError("%s holds no frames" % path)
    intervals = {"play": [], "build": [], "loader": [], "menus": []}
    start_to_title = None
    elapsed = 0.0
    seen_loader = False
    after_loader_over33 = 0
    for r in rows:
        iv = float(r["interval_ms"])
        elapsed += iv
        g = group(r["mode"])
        intervals[g].append(iv)
        if g == "loader":
            seen_loader = True
        elif seen_loader and iv > 33:
            after_loader_over33 += 1
        if start_to_title is None and r["mode"] == "0":
            start_to_title = elapsed
    play = intervals["play"]
    stats = read_stats(os.path.join(results, "frames-%s.stats" % size))
    fig = {
        "frames": len(rows),
        "play_frames": len(play),
        "build_frames": len(intervals["build"]),
        "play_p50_ms": percentile(play, 50),
        "play_p95_ms": percentile(play, 95),
        "play_p99_ms": percentile(play, 99),
        "play_max_ms": max(play) if play else float("nan"),
        "over33_after_loader": after_loader_over33,
        "start_to_title_ms": start_to_title if start_to_title is not None else float("nan"),
        "cpu_share_pct": stats.get("cpu_share", float("nan")),
        "peak_rss_mb": stats.get("peak_rss_mb", float("nan")),
        "play_rss_mb": stats.get("play_rss_mb", float("nan")),
    }
    for g, ivs in intervals.items():
        fig["%s_over20" % g] = sum(1 for v in ivs if v > 20)
        fig["%s_over33" % g] = sum(1 for v in ivs if v > 33)
    return fig


ROWS = [
    ("frames (all modes)", "frames", "%d"),
    ("  of them in play / level build", None, None),
    ("play interval p50", "play_p50_ms", "%.2f ms"),
    ("play interval p95", "play_p95_ms", "%.2f ms"),
    ("play interval p99", "play_p99_ms", "%.2f ms"),
    ("play interval max", "play_max_ms", "%.2f ms"),
    ("over 20 ms: play", "play_over20", "%d"),
    ("over 20 ms: level builds", "build_over20", "%d"),
    ("over 20 ms: loader", "loader_over20", "%d"),
    ("over 20 ms: menus", "menus_over20", "%d"),
    ("over 33 ms: play", "play_over33", "%d"),
    ("over 33 ms: level builds", "build_over33", "%d"),
    ("over 33 ms: loader", "loader_over33", "%d"),
    ("over 33 ms: menus", "menus_over33", "%d"),
    ("over 33 ms after the loader", "over33_after_loader", "%d"),
    ("cpu share, all threads (% of one core)", "cpu_share_pct", "%.1f %%"),
    ("RSS in play, largest sample", "play_rss_mb", "%.1f MB"),
    ("peak RSS of the whole run", "peak_rss_mb", "%.1f MB"),
    ("start to title menu", "start_to_title_ms", "%.0f ms"),
]


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    results, sizes = argv[1], argv[2:]
    figs = {}
    for size in sizes:
        try:
            figs[size] = summarise(results, size)
        except (OSError, ValueError, KeyError) as e:
            print("frames-summary: %s: %s" % (size, e), file=sys.stderr)
    if not figs:
        return 1
    shown = [s for s in sizes if s in figs]
    print("%-40s" % "frame pacing (bench/frames.sh)" + "".join("%14s" % s for s in shown))
    print("-" * (40 + 14 * len(shown)))
    for label, key, form in ROWS:
        if key is None:
            cells = ["%d / %d" % (figs[s]["play_frames"], figs[s]["build_frames"]) for s in shown]
        else:
            cells = [form % figs[s][key] for s in shown]
        print("%-40s" % label + "".join("%14s" % c for c in cells))
    with open(os.path.join(results, "frames.json"), "w") as f:
        json.dump({"frames": figs}, f, indent=1)
    return 0 if len(figs) == len(sizes) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
