#!/usr/bin/env bash
# Load test of the score server over PostgreSQL, on loopback, with wrk:
# the same distinct, valid submissions as bench/scores-load.sh, first
# against one server, then against two servers sharing the database.
#
#   bench/scores-load-pg.sh [BUILD_DIR]      (make bench runs it)
#
# A throw-away cluster (scripts/pg-scratch) holds a fresh database for each
# run. Both runs drive the same load: two wrk processes with half the
# connections each; with one server both aim at it, with two each aims at
# its own. Afterwards the database is counted: every submission that got
# its 200 must be stored. Full syncs: a submission is answered after its
# commit is on disk.
#
# Environment: DURATION (s per run, default 8), CONNECTIONS (in all,
# default 32), PORT (the first server's; the second takes PORT+1; default
# 18658).
set -euo pipefail

BUILD=${1:-build}
DURATION=${DURATION:-8}
CONNECTIONS=${CONNECTIONS:-32}
PORT=${PORT:-18658}
SERVER=$BUILD/quellor-scores
SAMPLE=$BUILD/quellor-scores-sample
HERE=$(cd "$(dirname "$0")" && pwd)
SCRATCH=$HERE/../scripts/pg-scratch

command -v wrk >/dev/null || { echo "scores-load-pg: wrk is not installed" >&2; exit 1; }
command -v psql >/dev/null || { echo "scores-load-pg: psql is not installed" >&2; exit 1; }
[ -x "$SERVER" ] || { echo "scores-load-pg: $SERVER not built" >&2; exit 1; }
[ -x "$SAMPLE" ] || { echo "scores-load-pg: $SAMPLE not built" >&2; exit 1; }

work=$(mktemp -d /tmp/quellor-load-pg-XXXXXX)
pids=()
stop_servers() {
  local pid
  for pid in "${pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid"; wait "$pid" || true; fi
  done
  pids=()
}
cleanup() {
  stop_servers
  "$SCRATCH" stop "$work/pg.state" || true
  rm -rf "$work"
}
trap cleanup EXIT

admin=$("$SCRATCH" start "$work/pg.state")
base=${admin%/*}
half=$((CONNECTIONS / 2))
samples=$((DURATION * 30000))
"$SAMPLE" "$samples" --seed 558 > "$work/paths1.txt"
"$SAMPLE" "$samples" --seed 559 > "$work/paths2.txt"

start_server() {  # port url log
  "$SERVER" --listen "127.0.0.1:$1" --db "$2" --rate 0 --threads 64 > "$3" 2>&1 &
  pids+=($!)
  local pid=$!
  for _ in $(seq 200); do
    grep -qs "listening on" "$3" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "scores-load-pg: the server did not start:" >&2; cat "$3" >&2; exit 1
}

# CPU time of processes, "pid ticks" a line (clock ticks of user + system
# time from /proc; the name field may hold blanks, so count from its end).
cpu_snapshot() {
  local pid
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    sed 's/.*) //' "/proc/$pid/stat" | awk -v p="$pid" '{print p, $12 + $13}'
  done
}
# Ticks spent between two snapshots (processes born in between count in
# full) as milliseconds.
cpu_ms() {
  awk -v hz="$(getconf CLK_TCK)" 'NR == FNR {before[$1] = $2; next}
    {used += $2 - ($1 in before ? before[$1] : 0)} END {printf "%.0f", 1000 * used / hz}' "$1" "$2"
}
postgres_pids() {
  local dir pm
  dir=$(awk '$1 == "dir" {print $2}' "$work/pg.state")
  pm=$(head -1 "$dir/data/postmaster.pid")
  echo "$pm"; ps -o pid= --ppid "$pm"
}

# Transactions committed in a database so far.
commits() { psql -tA "$admin" -c "SELECT xact_commit FROM pg_stat_database WHERE datname = '$1'"; }

field() { grep -o "$2=[0-9.]*" "$1" | head -1 | cut -d= -f2; }
rps() { awk '/^Requests\/sec:/ {print $2}' "$1"; }

# run NAME SERVERS: a fresh database, SERVERS servers, two wrk processes.
run() {
  local name=$1 servers=$2 db url second
  db="load_$name"
  psql -q "$admin" -c "CREATE DATABASE $db" >/dev/null
  url="$base/$db"
  start_server "$PORT" "$url" "$work/$name-a.log"
  second=$PORT
  if [ "$servers" = 2 ]; then
    second=$((PORT + 1))
    start_server "$second" "$url" "$work/$name-b.log"
  fi
  echo "== $name: $servers server(s), $DURATION s, $CONNECTIONS connections over 2 wrk processes"
  wrk -t 1 -c "$half" -d "${DURATION}s" --latency -s "$HERE/scores-submit.lua" \
    "http://127.0.0.1:$PORT" -- "$work/paths1.txt" 1 > "$work/$name-1.txt" &
  local w1=$!
  wrk -t 1 -c "$half" -d "${DURATION}s" --latency -s "$HERE/scores-submit.lua" \
    "http://127.0.0.1:$second" -- "$work/paths2.txt" 1 > "$work/$name-2.txt" &
  local w2=$!
  cpu_snapshot "${pids[@]}" > "$work/$name-srv0"; cpu_snapshot $(postgres_pids) > "$work/$name-pg0"
  local commits0 commits1
  commits0=$(commits "$db")
  wait "$w1" "$w2"
  commits1=$(commits "$db")
  # Before the servers stop: their database sessions end with them.
  cpu_snapshot "${pids[@]}" > "$work/$name-srv1"; cpu_snapshot $(postgres_pids) > "$work/$name-pg1"
  stop_servers
  local stored answered wrapped total p99a p99b
  stored=$("$SERVER" --db "$url" --count | awk '{print $2}')
  answered=$(( $(field "$work/$name-1.txt" answered) + $(field "$work/$name-2.txt" answered) ))
  wrapped=$(( $(field "$work/$name-1.txt" wrapped) + $(field "$work/$name-2.txt" wrapped) ))
  total=$(awk -v a="$(rps "$work/$name-1.txt")" -v b="$(rps "$work/$name-2.txt")" 'BEGIN{printf "%.0f", a + b}')
  p99a=$(field "$work/$name-1.txt" p99_ms); p99b=$(field "$work/$name-2.txt" p99_ms)
  local srv_ms pg_ms
  srv_ms=$(cpu_ms "$work/$name-srv0" "$work/$name-srv1"); pg_ms=$(cpu_ms "$work/$name-pg0" "$work/$name-pg1")
  echo "submissions/s: $total   p99: $p99a / $p99b ms (per wrk)   answered 200: $answered   stored: $stored"
  echo "CPU per 1000 answered: score server(s) $(awk -v c="$srv_ms" -v n="$answered" 'BEGIN{printf "%.0f", 1000 * c / n}') ms," \
       "PostgreSQL $(awk -v c="$pg_ms" -v n="$answered" 'BEGIN{printf "%.0f", 1000 * c / n}') ms"
  # Each batch is a write transaction and the read of the places after it.
  echo "batches: $(( (commits1 - commits0) / 2 )), $(awk -v n="$answered" -v c="$((commits1 - commits0))" \
       'BEGIN{printf "%.1f", c ? 2 * n / c : 0}') submissions each on average"
  echo "$total" > "$work/$name.rps"
  # wrk stops counting at the deadline, so up to one request per connection
  # may be stored without its answer being counted; fewer stored than
  # answered would be a lost submission.
  if [ "$wrapped" = 0 ] && { [ "$stored" -lt "$answered" ] || [ "$stored" -gt $((answered + CONNECTIONS)) ]; }; then
    echo "scores-load-pg: FAILED: $answered answered but $stored stored" >&2
    exit 1
  fi
}

echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
run one 1
run two 2
echo "== summary"
echo "one server:  $(cat "$work/one.rps") submissions/s"
echo "two servers: $(cat "$work/two.rps") submissions/s"
echo "two / one:   $(awk -v a="$(cat "$work/two.rps")" -v b="$(cat "$work/one.rps")" 'BEGIN{printf "%.2f", a / b}')"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
