# Shared by the scripted runs of the real game (sourced, not run): finding
# the game's window and looking at it. The sourcing script defines fail()
# and sets SHOTS (where pictures go) and PID (the game's process).

# Starts a copy of $BUILD's game in $WORK, a home of its own (the settings
# and scores of this run only) with a link to the build's data, its output in
# $WORK/game.out; sets PID and waits for the window (WID).
start_game_copy() {
    cp "$BUILD/tiny-quellor" "$WORK/tiny-quellor"
    ln -s "$(cd "$BUILD" && pwd)/Data" "$WORK/Data"
    "$WORK/tiny-quellor" >"$WORK/game.out" 2>&1 &
    PID=$!
    wait_window
}

# Sets WID to the game's 800 x 600 window (the small first window of the
# start-up is passed over), or fails after 10 s.
wait_window() {
    WID=
    for _ in $(seq 1 200); do
        for w in $(xdotool search --pid "$PID" --name "Tiny Quellor" 2>/dev/null); do
            xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: 800x600" && WID=$w
        done
        [ -n "$WID" ] && return 0
        kill -0 "$PID" 2>/dev/null || fail "the game ended before opening its window"
        sleep 0.05
    done
    fail "no game window"
}

# The window's picture as $SHOTS/NAME.png. Bounded: a window that has gone
# would otherwise leave import waiting for a click forever.
shot() {
    kill -0 "$PID" 2>/dev/null || fail "the game ended before the picture '$1'"
    timeout 20 import -window "$WID" "$SHOTS/$1.png" 2>/dev/null || fail "no picture '$1'"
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

# Waits (up to 30 s: a busy machine runs the 70 loader updates slowly) until
# the game's log FILE shows the loader's last step, then half a second for
# the title menu to take over. A fixed sleep lets the first key of a script
# fall into the loader on a loaded machine.
wait_loaded() {
    for _ in $(seq 1 600); do
        grep -q "Load SFX   : 18" "$1" 2>/dev/null && { sleep 0.5; return 0; }
        kill -0 "$PID" 2>/dev/null || fail "the game ended while loading"
        sleep 0.05
    done
    fail "the loader did not finish"
}
