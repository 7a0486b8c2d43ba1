# Pressing keys in the game's window as a person does (sourced, not run).
# The game samples key states once per update: a bare press and release can
# fall between two samples and be missed, so every key is held across a few
# updates. Needs WID and PID (tests/e2e/lib/window.bash) and fail(); source
# tests/e2e/lib/xserver.bash first, so that every key pressed here is let go
# at the script's end and a key-up whose window has gone is not lost.

# Holds KEY down in the game's window for SECONDS (0.15 by default: some ten
# updates), then lets it go.
hold() {
    xdotool keydown --window "$WID" "$1"
    sleep "${2:-0.15}"
    xdotool keyup --window "$WID" "$1"
}

# Taps KEY in a menu: held 0.12 s, then 0.15 s for the screen to answer.
key() { hold "$1" 0.12; sleep 0.15; }

# Holds F4 for HELD seconds and fails unless the game then ends within
# WAIT seconds (10 by default) with exit code 0.
quit_with_f4() {
    hold F4 "$1"
    for _ in $(seq 1 $((${2:-10} * 20))); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$PID" 2>/dev/null && fail "F4 did not end the game"
    local rc
    wait "$PID"; rc=$?; PID=
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}
