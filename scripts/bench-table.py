#!/usr/bin/env python3
"""One table of every benchmark's median from Google Benchmark JSON files.

    scripts/bench-table.py RESULT.json...

Runs made with --benchmark_repetitions report a "median" aggregate, which is
taken; a run without repetitions has only its single figure. Benchmarks of
work that happens inside one frame (the input step, one play update, one
step of the staged level build, one loader step) also show their share of
the 16.7 ms frame budget at 60 frames a second, so the headroom shows at a
glance.
"""
import json
import re
import sys

FRAME_MS = 1000.0 / 60.0
# Work done within a single frame; everything else (whole loading sets, the
# score server's costs, small helpers) has no frame share.
PER_FRAME = re.compile(r"^BM_(PlayUpdate|BuildStep|PollFromFeed|CoreTick|ReadFeedGLFW|"
                       r"LoadSheet1024Cell32|PackSheet1024Cell32)\b")
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def fmt_time(ms):
    if ms >= 1000:
        return "%.2f s" % (ms / 1000)
    if ms >= 1:
        return "%.3f ms" % ms
    if ms >= 1e-3:
        return "%.3f us" % (ms * 1e3)
    return "%.1f ns" % (ms * 1e6)


def medians(path):
    with open(path) as f:
        data = json.load(f)
    found = {}
    order = []
    for b in data.get("benchmarks", []):
        name = b.get("run_name") or b["name"]
        kind = b.get("run_type", "iteration")
        if kind == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        ms = b["real_time"] * TO_MS.get(b.get("time_unit", "ns"), 1e-6)
        if name not in found:
            order.append(name)
        # A median beats a single iteration figure of the same benchmark.
        if kind == "aggregate" or name not in found:
            found[name] = ms
    return [(n, found[n]) for n in order]


def main(paths):
    rows = []
    for p in paths:
        try:
            rows += medians(p)
        except (OSError, ValueError, KeyError) as e:
            print("bench-table: cannot read %s: %s" % (p, e), file=sys.stderr)
            return 1
    if not rows:
        print("bench-table: no benchmark results", file=sys.stderr)
        return 1
    width = max(len(n) for n, _ in rows)
    print("%-*s  %12s  %s" % (width, "benchmark", "median", "share of a 16.7 ms frame"))
    print("-" * (width + 40))
    for name, ms in rows:
        share = ("%6.2f %%" % (100 * ms / FRAME_MS)) if PER_FRAME.match(name) else ""
        print("%-*s  %12s  %s" % (width, name, fmt_time(ms), share))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
