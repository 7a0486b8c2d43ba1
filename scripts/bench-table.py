#!/usr/bin/env python3
"""One table of every benchmark's median from Google Benchmark JSON files.

    scripts/bench-table.py RESULT.json...

After the table: the render pass against the ideal renderer (the ratio of
the medians of BM_RenderPass and BM_IdealPass for each frame), the slowest
build step of the cave sweep (BM_WorstCaveStep), and the frame pacing of the
real game when bench/frames.sh has left its frames.json among the files.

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
PER_FRAME = re.compile(r"^BM_(PlayUpdate|BuildStep|WorstCaveStep|RenderPass|IdealPass|PollFromFeed|CoreTick|ReadFeedGLFW|"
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


RATIOS = {}  # run name of BM_RenderVsIdeal -> (ours ms, ideal ms, ratio)
CPU_MS = {}  # run name -> processor time (median), for the closing lines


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
        if kind == "aggregate" or name not in CPU_MS:
            CPU_MS[name] = b.get("cpu_time", 0) * TO_MS.get(b.get("time_unit", "ns"), 1e-6)
        if name.startswith("BM_RenderVsIdeal") and "ratio" in b:
            if kind == "aggregate" or name not in RATIOS:
                RATIOS[name] = (b["ours_ms"], b["ideal_ms"], b["ratio"])
        if name not in found:
            order.append(name)
        # A median beats a single iteration figure of the same benchmark.
        if kind == "aggregate" or name not in found:
            found[name] = ms
    return [(n, found[n]) for n in order]


def frame_figures(path):
    """The figures bench/frames.sh wrote, or None for a benchmark file."""
    with open(path) as f:
        data = json.load(f)
    return data.get("frames")


def closing_lines(rows, frames):
    by_name = dict(rows)
    lines = []
    for frame, name in ((0, "play"), (1, "title")):
        both = RATIOS.get("BM_RenderVsIdeal/frame:%d/real_time" % frame)
        if both:
            lines.append("render pass, %s frame: %.3f ms ours, %.3f ms ideal (medians), ratio %.2f "
                         "(median of the repetitions' ratios; goal 1.20 at most)" % (name, both[0], both[1], both[2]))
    worst = by_name.get("BM_WorstCaveStep")
    if worst is not None:
        lines.append("slowest build step over the cave sweep: %s, processor time %s (goal under 1 ms)"
                     % (fmt_time(worst), fmt_time(CPU_MS.get("BM_WorstCaveStep", 0))))
    for size, f in sorted(frames.items()):
        lines.append("frames %s: play p99 %.2f ms, max %.2f ms; over 33 ms after the loader %d; "
                     "cpu %.1f %%; RSS in play %.1f MB (run peak %.1f MB); start to title menu %.0f ms"
                     % (size, f["play_p99_ms"], f["play_max_ms"], f["over33_after_loader"],
                        f["cpu_share_pct"], f.get("play_rss_mb", float("nan")), f["peak_rss_mb"],
                        f["start_to_title_ms"]))
    return lines


def main(paths):
    rows = []
    frames = {}
    for p in paths:
        try:
            figures = frame_figures(p)
            if figures is not None:
                frames.update(figures)
                continue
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
    lines = closing_lines(rows, frames)
    if lines:
        print()
        for line in lines:
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
