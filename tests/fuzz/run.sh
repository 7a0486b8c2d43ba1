#!/usr/bin/env bash
# One fuzzing run: fuzz_run.sh BINARY SEEDS WORKCORPUS CRASHDIR.
# FUZZ_SECONDS (default 15) bounds the run. libFuzzer first replays every
# seed (the regression cases among them), then mutates; new inputs go to
# WORKCORPUS so the committed seeds stay as they are. A crash, a leak, a
# sanitizer report, a time-out or running out of memory fails the run and
# leaves the input in CRASHDIR.
set -euo pipefail
bin=$1 seeds=$2 work=$3 crashes=$4
mkdir -p "$work" "$crashes"
seconds=${FUZZ_SECONDS:-15}
log=$crashes/last-run.log
# stdout carries the framework's log lines: closed so the run stays readable.
if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$seeds" >"$log" 2>&1; then
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  echo "fuzz $(basename "$bin"): nothing found in ${seconds} s"
else
  tail -n 60 "$log"
  echo "fuzz $(basename "$bin"): FAILED, input kept in $crashes" >&2
  exit 1
fi
