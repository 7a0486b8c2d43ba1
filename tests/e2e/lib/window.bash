# Shared by the scripted runs of the real game and by bench/frames.sh
# (sourced, not run): a home of the game's own, finding its window and
# looking at it. The sourcing script defines fail() and sets SHOTS (where
# pictures go), PID (the game's process) and, for the home, BUILD and WORK.
# tests/e2e/lib/run.bash sets all of these up.

# Makes $WORK a home of the game's own (the settings and scores of this run
# only): a copy of $BUILD's program and a link to the build's data.
game_home() {
    cp "$BUILD/tiny-quellor" "$WORK/tiny-quellor"
    ln -s "$(cd "$BUILD" && pwd)/Data" "$WORK/Data"
}

# Starts a copy of $BUILD's game in its own home $WORK, with the environment
# assignments given (VAR=VALUE ...) and its output in $WORK/game.out; sets
# PID and waits for the 800 x 600 window (WID).
start_game_copy() {
    game_home
    env "$@" "$WORK/tiny-quellor" >"$WORK/game.out" 2>&1 &
    PID=$!
    wait_window
}

# Writes $WORK/Settings.sav naming the player NAME (up to 12 letters, digits,
# blanks or dashes), with both volumes at 7. The file holds 100 settings, then
# 16 x 64 bindings; values below -37170 leave the game's defaults in place,
# so only the volumes and the name (entries 50..55, two name-alphabet codes
# per entry) are set.
named_settings() {
    python3 - "$WORK/Settings.sav" "$1" <<'EOF_PY' || fail "could not write the settings file"
import struct, sys
def code(c):
    if c == ' ': return 0
    if c == '-': return 1
    if c.isdigit(): return 2 + ord(c) - 48
    if c.isupper(): return 12 + ord(c) - 65
    return 38 + ord(c) - 97
settings = [0] * 100
settings[0] = settings[1] = 7
name = sys.argv[2].ljust(12)
for k in range(6):
    settings[50 + k] = code(name[2 * k]) | code(name[2 * k + 1]) << 8
data = struct.pack("<100i", *settings) + struct.pack("<1024i", *([-37171] * 1024))
assert len(data) == 4496
open(sys.argv[1], "wb").write(data)
EOF_PY
}

# Entry N of $WORK/Settings.sav (32-bit little-endian integers).
setting() { od -An -t d4 -j $((4 * $1)) -N 4 "$WORK/Settings.sav" | tr -d ' '; }

# Sets WID to the game's window of SIZE (800x600 by default; the small first
# window of the start-up is passed over), or fails after 10 s.
wait_window() {
    local size=${1:-800x600} w
    WID=
    for _ in $(seq 1 200); do
        for w in $(xdotool search --pid "$PID" --name "Tiny Quellor" 2>/dev/null); do
            xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $size\$" && WID=$w
        done
        [ -n "$WID" ] && return 0
        kill -0 "$PID" 2>/dev/null || fail "the game ended before its $size window appeared"
        sleep 0.05
    done
    fail "no $size game window"
}

# The window's picture as $SHOTS/NAME.png. Bounded: a window that has gone
# would otherwise leave import waiting for a click forever.
shot() {
    kill -0 "$PID" 2>/dev/null || fail "the game ended before the picture '$1'"
    timeout 20 import -window "$WID" "$SHOTS/$1.png" 2>/dev/null || fail "no picture '$1'"
}

# Takes picture NAME every 0.2 s, up to 20 times (a busy machine may take a
# moment to show a screen), until the colour of its pixel (X, Y), read into
# r, g and b, passes the test COMMAND...; returns the last test's status.
shot_until() {
    local name=$1 x=$2 y=$3
    shift 3
    for _ in $(seq 1 20); do
        sleep 0.2
        shot "$name"
        read -r r g b < <(pixel "$name" "$x" "$y")
        "$@" && return 0
    done
    return 1
}

# "r g b" of pixel (x, y) of picture NAME.
pixel() {
    /usr/bin/convert "$SHOTS/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -1
}

# Number of pixels of picture NAME's region WxH+X+Y that pass an fx test.
count() {
    /usr/bin/convert "$SHOTS/$1.png" -crop "$2" -fx "$3" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# Waits (up to SECONDS, 30 by default: a busy machine runs the 70 loader
# updates slowly) until the game's log FILE shows the loader's last step,
# then half a second for the title menu to take over. A fixed sleep lets the
# first key of a script fall into the loader on a loaded machine.
wait_loaded() {
    for _ in $(seq 1 $((${2:-30} * 20))); do
        grep -q "Load SFX   : 18" "$1" 2>/dev/null && { sleep 0.5; return 0; }
        kill -0 "$PID" 2>/dev/null || fail "the game ended while loading"
        sleep 0.05
    done
    fail "the loader did not finish"
}
