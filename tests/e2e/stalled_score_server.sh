#!/usr/bin/env bash
# The real game against a score server that accepts the connection and never
# answers, with a named player, so that the launch's score exchange hangs
# for its full 5 s. Play must not wait for it: the loader runs and ends
# while the exchange is still held, the title menu answers a key (Escape
# on the title row quits) at once, and F4 in the middle of the exchange ends
# the program at once with the closing banner. Timings are judged from the
# game's own log lines and its exit, with generous bounds; the figures are
# printed for the reader. The title menu's picture is kept in $SHOTS when it
# is set.
source "$(dirname "$0")/lib/run.bash" "$@"
FAIL_LOGS="$WORK/*.out $WORK/stall.log"
# An X server of its own, so that no key held here outlives this script.
start_x
[ -f "$BUILD/Data/558/gfx.png" ] || fail "no game data in $BUILD/Data/558"

# ---- The stalled server: accepts on a free loopback port, never answers ----
python3 -u - >"$WORK/stall.log" 2>&1 <<'EOF_PY' &
import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
print(s.getsockname()[1])
held = []
while True:
    c, _ = s.accept()
    held.append(c)  # kept open and silent
    print("accepted")
EOF_PY
SPID=$!
PORT=
for _ in $(seq 1 100); do
    PORT=$(head -1 "$WORK/stall.log")
    [ -n "$PORT" ] && break
    sleep 0.05
done
[ -n "$PORT" ] || fail "the stalled server did not start"
# Connections the stalled server has taken so far.
accepted() { grep -c "^accepted" "$WORK/stall.log"; }

# ---- A home with a settings file naming the player "Tester" ----
game_home
named_settings Tester

# The time now in milliseconds.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# The log NAME.out of one run has a line matching PATTERN.
logged() { grep -q -- "$2" "$WORK/$1.out"; }

# Starts the game (output in NAME.out) and waits for its window.
start_game() {
    QUELLOR_SCORE_SERVER="127.0.0.1:$PORT" "$WORK/tiny-quellor" >"$WORK/$1.out" 2>&1 &
    PID=$!
    wait_window
    xdotool windowfocus --sync "$WID" 2>/dev/null
}

# Waits up to $2 s for the game to end; sets RC and GONE_MS (when it was seen gone).
wait_exit() {
    RC=timeout
    local steps=$(( $2 * 50 ))
    for _ in $(seq 1 "$steps"); do
        if ! kill -0 "$PID" 2>/dev/null; then
            GONE_MS=$(now_ms)
            wait "$PID"; RC=$?; PID=; return
        fi
        sleep 0.02
    done
    fail "$1: the game was still running $2 s later"
}

# The run NAME ended with exit code 0 and the closing banner.
closed_cleanly() {
    [ "$RC" = 0 ] || fail "$1: exit $RC, wanted 0"
    tail -c 60 "$WORK/$1.out" | grep -q "Farewell happy gamer" || fail "$1: no closing banner"
}

# ---- Run 1: the loader and the title menu while the exchange hangs ----
start_game menu
for _ in $(seq 1 200); do logged menu "Sending Highscores" && [ "$(accepted)" -ge 1 ] && break; sleep 0.05; done
logged menu "Sending Highscores" || fail "menu: the named player's scores were not sent at launch"
[ "$(accepted)" -ge 1 ] || fail "menu: the score exchange never reached the stalled server"
# The loader's first step logs the font, its last the last sound effect;
# the menu runs from the next update on.
for _ in $(seq 1 1000); do logged menu "Load SFX   : 18" && break; sleep 0.02; done
logged menu "Load SFX   : 18" || fail "menu: the loader did not end within 20 s"
LOADED_MS=$(now_ms)
# A loop that waited for the network would log the exchange's end (after
# the server's 5 s of silence) before the loader's first step.
first_load=$(grep -n "Load Font  : entplain" "$WORK/menu.out" | head -1 | cut -d: -f1)
gave_up=$(grep -n "HTTP server stopped answering" "$WORK/menu.out" | head -1 | cut -d: -f1)
[ -n "$first_load" ] || fail "menu: the loader's first step was not logged"
[ -n "$gave_up" ] && [ "$gave_up" -lt "$first_load" ] &&
    fail "menu: the loader only started after the exchange gave up: the loop waited for the network"
if [ -z "$gave_up" ]; then
    echo "ok: the loader ran and ended while the score exchange was still held by the server"
else
    echo "ok: the loader started while the exchange was held (a slow machine: the exchange gave up before the loader's end)"
fi
sleep 0.3
shot title_menu
PRESS_MS=$(now_ms)
hold Escape
wait_exit menu 10
closed_cleanly menu
took=$((GONE_MS - PRESS_MS))
[ -z "$gave_up" ] && logged menu "HTTP server stopped answering" &&
    fail "menu: the game waited for the exchange before quitting"
[ "$took" -le 2000 ] || fail "menu: Escape on the title menu took ${took} ms to end the game"
echo "ok: the title menu answered Escape pressed $((PRESS_MS - LOADED_MS)) ms after the loader's end: the game was gone ${took} ms after the key went down (0.15 s of it held)"

# ---- Run 2: F4 in the middle of the exchange ----
before=$(accepted)
start_game quit
for _ in $(seq 1 200); do [ "$(accepted)" -gt "$before" ] && break; sleep 0.05; done
[ "$(accepted)" -gt "$before" ] || fail "quit: the score exchange never reached the stalled server"
sleep 0.5
logged quit "HTTP server stopped answering" && fail "quit: the exchange ended before F4 could be tried during it"
PRESS_MS=$(now_ms)
hold F4
wait_exit quit 10
closed_cleanly quit
took=$((GONE_MS - PRESS_MS))
logged quit "HTTP server stopped answering" && fail "quit: the game waited for the exchange before quitting"
[ "$took" -le 2000 ] || fail "quit: F4 took ${took} ms to end the game"
echo "ok: F4 during the stall ended the game ${took} ms after the key went down (0.15 s of it held), with the closing banner"
