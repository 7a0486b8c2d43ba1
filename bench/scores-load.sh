#!/usr/bin/env bash
# Load test of the score server on loopback with wrk.
#
#   bench/scores-load.sh [BUILD_DIR]      (make bench runs it)
#
# One server, two runs against it: first distinct, valid submissions (each
# request a new player, built and scrambled the way the game does it), then
# the fixed /health reply as the ceiling of what this server and machine can
# answer at all. Afterwards the database is counted: every submission that
# got its 200 must be stored.
#
# Environment: DURATION (s, default 10), CONNECTIONS (default 32),
# THREADS (wrk threads, default 2), PORT (default 18558), SYNC (the
# server's --sync, default full).
set -euo pipefail

BUILD=${1:-build}
DURATION=${DURATION:-10}
CONNECTIONS=${CONNECTIONS:-32}
THREADS=${THREADS:-2}
PORT=${PORT:-18558}
SYNC=${SYNC:-full}
SERVER=$BUILD/quellor-scores
SAMPLE=$BUILD/quellor-scores-sample

command -v wrk >/dev/null || { echo "scores-load: wrk is not installed" >&2; exit 1; }
[ -x "$SERVER" ] || { echo "scores-load: $SERVER not built" >&2; exit 1; }
[ -x "$SAMPLE" ] || { echo "scores-load: $SAMPLE not built" >&2; exit 1; }

work=$(mktemp -d /tmp/quellor-load-XXXXXX)
server_pid=
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"; wait "$server_pid" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Enough distinct submissions that no request repeats within the run.
samples=$((DURATION * 40000))
"$SAMPLE" "$samples" --seed 558 > "$work/paths.txt"


cat > "$work/static.lua" <<'LUA'
function done(summary, latency, requests)
  io.write(string.format("RESULT p99_ms=%.2f p50_ms=%.2f\n",
    latency:percentile(99) / 1000, latency:percentile(50) / 1000))
end
LUA

"$SERVER" --listen "127.0.0.1:$PORT" --db "$work/scores.db" --rate 0 --threads 64 --sync "$SYNC" > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do
  grep -q "listening on" "$work/server.log" && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q "listening on" "$work/server.log"; then
  echo "scores-load: the server did not start:" >&2; cat "$work/server.log" >&2; exit 1
fi
echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== submissions: $DURATION s, $CONNECTIONS connections, $THREADS wrk threads, $SYNC sync"
wrk -t "$THREADS" -c "$CONNECTIONS" -d "${DURATION}s" --latency -s "$(dirname "$0")/scores-submit.lua" \
  "http://127.0.0.1:$PORT" -- "$work/paths.txt" "$THREADS" | tee "$work/submit.txt"
echo "== static reply (/health), same server"
wrk -t "$THREADS" -c "$CONNECTIONS" -d "${DURATION}s" --latency -s "$work/static.lua" \
  "http://127.0.0.1:$PORT/health" | tee "$work/static.txt"

kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=
stored=$("$SERVER" --db "$work/scores.db" --count | awk '{print $2}')

rps() { awk '/^Requests\/sec:/ {print $2}' "$1"; }
field() { grep -o "$2=[0-9.]*" "$1" | head -1 | cut -d= -f2; }
sub_rps=$(rps "$work/submit.txt"); static_rps=$(rps "$work/static.txt")
answered=$(field "$work/submit.txt" answered); wrapped=$(field "$work/submit.txt" wrapped)
p99=$(field "$work/submit.txt" p99_ms)
echo "== summary"
echo "submissions/s:   $sub_rps (target >= 5000)"
echo "submission p99:  $p99 ms (target < 20)"
echo "static ceiling:  $static_rps requests/s; submissions reach $(awk -v a="$sub_rps" -v b="$static_rps" 'BEGIN{printf "%.0f", 100*a/b}')% (target >= 50%)"
echo "answered 200:    $answered; players stored: $stored; path list wrapped: $wrapped"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
# wrk stops counting at the deadline, so up to one request per connection
# may be stored without its answer being counted; fewer stored than
# answered would be a lost submission.
if [ "$wrapped" = 0 ] && { [ "$stored" -lt "$answered" ] || [ "$stored" -gt $((answered + CONNECTIONS)) ]; }; then
  echo "scores-load: FAILED: $answered answered but $stored stored" >&2
  exit 1
fi
