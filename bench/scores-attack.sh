#!/usr/bin/env bash
# The score server under attack, on loopback.
#
#   bench/scores-attack.sh [BUILD_DIR]
#
# One server, one run: clean submissions from wrk alone (127.0.0.1), then
# the same while (a) SLOW connections from 127.0.0.2 drip one byte a second
# (opened again whenever the server cuts them) and (b) a client on 127.0.0.3
# sends endless headers. The attackers come from other loopback addresses
# so that the per-address cap falls on them and not on the measured client.
# Meanwhile /health is asked five times a second. Afterwards the database is
# counted: every submission answered 200 must be stored.
#
# Goals on the 2-core machine: under attack at least 80 % of the clean
# throughput and p99 under 50 ms, /health within 100 ms, the server's RSS
# growing by less than 20 MB.
#
# Environment: DURATION (s per phase, default 15), CONNECTIONS (wrk,
# default 32), THREADS (wrk threads, default 2), SLOW (default 500),
# HEADER_KBPS (the header flood's pace, default 4096), SYNC (default full),
# SERVER_ARGS (more server options, default --per-address 64; empty for a
# build that lacks the option).
# The server runs with --per-address 64: the measured client is one host
# with CONNECTIONS connections plus the probe; the attackers get 64 each.
set -euo pipefail

BUILD=${1:-build}
DURATION=${DURATION:-15}
CONNECTIONS=${CONNECTIONS:-32}
THREADS=${THREADS:-2}
SLOW=${SLOW:-500}
HEADER_KBPS=${HEADER_KBPS:-4096}
SYNC=${SYNC:-full}
SERVER=$BUILD/quellor-scores
SAMPLE=$BUILD/quellor-scores-sample
HERE=$(cd "$(dirname "$0")" && pwd)

command -v wrk >/dev/null || { echo "scores-attack: wrk is not installed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "scores-attack: python3 is not installed" >&2; exit 1; }
[ -x "$SERVER" ] || { echo "scores-attack: $SERVER not built" >&2; exit 1; }
[ -x "$SAMPLE" ] || { echo "scores-attack: $SAMPLE not built" >&2; exit 1; }
# The slow connections need file descriptors of their own.
ulimit -n 8192 2>/dev/null || true

work=$(mktemp -d /tmp/quellor-attack-XXXXXX)
server_pid=
attackers=()
cleanup() {
  for p in "${attackers[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"; wait "$server_pid" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A free loopback port, chosen by the system.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

samples=$((DURATION * 2 * 40000))
"$SAMPLE" "$samples" --seed 558 > "$work/paths.txt"
# The two wrk runs take distinct halves, so no player repeats.
half=$((samples / 2))
head -n "$half" "$work/paths.txt" > "$work/clean.txt"
tail -n +"$((half + 1))" "$work/paths.txt" > "$work/attack.txt"

"$SERVER" --listen "127.0.0.1:$PORT" --db "$work/scores.db" --rate 0 --threads 64 --sync "$SYNC" \
  ${SERVER_ARGS---per-address 64} > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do
  grep -q "listening on" "$work/server.log" && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
grep -q "listening on" "$work/server.log" || { echo "scores-attack: the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
kb() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$server_pid/status"; }

echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== server RSS at start: $(kb VmRSS) kB"

echo "== clean: $DURATION s, $CONNECTIONS connections, $SYNC sync"
wrk -t "$THREADS" -c "$CONNECTIONS" -d "${DURATION}s" --latency -s "$HERE/scores-submit.lua" \
  "http://127.0.0.1:$PORT" -- "$work/clean.txt" "$THREADS" | tee "$work/clean-wrk.txt"
rss_before=$(kb VmRSS)
echo "== server RSS after the clean run: $rss_before kB"

echo "== under attack: $SLOW slow connections from 127.0.0.2, endless headers from 127.0.0.3 at $HEADER_KBPS kB/s"
attack_s=$((DURATION + 6))
python3 "$HERE/scores-attack.py" slow --port "$PORT" --source 127.0.0.2 --count "$SLOW" --interval 1 \
  --seconds "$attack_s" > "$work/slow.txt" 2>&1 &
attackers+=($!)
python3 "$HERE/scores-attack.py" headers --port "$PORT" --source 127.0.0.3 --megabytes 100000 \
  --kbps "$HEADER_KBPS" --seconds "$attack_s" > "$work/headers.txt" 2>&1 &
attackers+=($!)
sleep 3  # the attack in full swing first
rss_attack_only=$(kb VmHWM)
python3 "$HERE/scores-attack.py" probe --port "$PORT" --seconds "$DURATION" --interval 0.2 > "$work/probe.txt" 2>&1 &
probe_pid=$!
wrk -t "$THREADS" -c "$CONNECTIONS" -d "${DURATION}s" --latency -s "$HERE/scores-submit.lua" \
  "http://127.0.0.1:$PORT" -- "$work/attack.txt" "$THREADS" | tee "$work/attack-wrk.txt"
wait "$probe_pid" || true
for p in "${attackers[@]}"; do wait "$p" || true; done
attackers=()
cat "$work/slow.txt" "$work/headers.txt" "$work/probe.txt"
rss_peak=$(kb VmHWM)
rss_end=$(kb VmRSS)

kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=
stored=$("$SERVER" --db "$work/scores.db" --count | awk '{print $2}')

rps() { awk '/^Requests\/sec:/ {print $2}' "$1"; }
field() { grep -o "$2=[0-9.]*" "$1" | head -1 | cut -d= -f2; }
clean_rps=$(rps "$work/clean-wrk.txt"); attack_rps=$(rps "$work/attack-wrk.txt")
clean_p99=$(field "$work/clean-wrk.txt" p99_ms); attack_p99=$(field "$work/attack-wrk.txt" p99_ms)
answered=$(( $(field "$work/clean-wrk.txt" answered) + $(field "$work/attack-wrk.txt" answered) ))
refused=$(( $(field "$work/clean-wrk.txt" refused) + $(field "$work/attack-wrk.txt" refused) ))
wrapped=$(( $(field "$work/clean-wrk.txt" wrapped) + $(field "$work/attack-wrk.txt" wrapped) ))
health_p99=$(field "$work/probe.txt" p99_ms); health_max=$(field "$work/probe.txt" max_ms)
health_failed=$(field "$work/probe.txt" failed)
growth=$(( (rss_peak - rss_before) / 1024 ))
attack_growth=$(( (rss_attack_only - rss_before) / 1024 ))
echo "== summary"
echo "clean:         $clean_rps submissions/s, p99 $clean_p99 ms"
echo "under attack:  $attack_rps submissions/s ($(awk -v a="$attack_rps" -v b="$clean_rps" 'BEGIN{printf "%.0f", 100*a/b}')% of clean, goal >= 80%), p99 $attack_p99 ms (goal < 50)"
echo "/health under attack: p99 $health_p99 ms, max $health_max ms, unanswered $health_failed (goal: all within 100 ms)"
echo "server RSS:    $rss_before kB after the clean run; peak $rss_attack_only kB after 3 s of attack alone (+$attack_growth MB, goal < 20);"
echo "               peak $rss_peak kB with the submissions under attack too (+$growth MB, SQLite's page cache included), $rss_end kB at the end"
echo "answered 200:  $answered; refused: $refused; players stored: $stored; path list wrapped: $wrapped"
echo "server log:    $(grep -c 'cut off' "$work/server.log" || true) cut-off lines, $(grep -c 'more than 64 open' "$work/server.log" || true) per-address refusal lines, $(grep -c 'http:' "$work/server.log" || true) library lines"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
# wrk stops counting at the deadline, so up to one request per connection
# and run may be stored without its answer being counted; fewer stored than
# answered would be a lost submission.
if [ "$wrapped" = 0 ] && { [ "$stored" -lt "$answered" ] || [ "$stored" -gt $((answered + 2 * CONNECTIONS)) ]; }; then
  echo "scores-attack: FAILED: $answered answered but $stored stored" >&2
  exit 1
fi
