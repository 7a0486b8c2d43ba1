#!/usr/bin/env bash
# Re-creating the window in the real program, on a 1280 x 1024 screen: F11
# goes full screen and F11 again gives the centred 800 x 600 window back;
# each Q-and-digit preset gives its size (height 1024 - 128, width by the
# preset's ratio); a held key acts once per press; and the options'
# "Fullscreen [F11]" row does what F11 does. Screenshots in $SHOTS if set.
source "$(dirname "$0")/lib/run.bash" "$@"
start_x 1280x1024x24
[ -f "$BUILD/Data/558/options.png" ] || fail "no game data in $BUILD/Data/558"

start_game_copy
wait_loaded "$WORK/game.out"

# Keys are held about 150 ms (hold's default): some ten polls, so a key that
# acted on every poll rather than once per press would re-create the window
# again and again. chord holds the keys given together, as long.
chord() {
    xdotool keydown --window "$WID" "$@"; sleep 0.15
    local k; for k in "$@"; do xdotool keyup --window "$WID" "$k"; done
}
# Windows the game has opened so far (its log says so for each).
opened() { grep -c "Opened Window\|Opened Fullscreen" "$WORK/game.out"; }

# Waits up to 10 s for the game's window to be W x H (it is a new window
# after every re-creation); sets WID and POS ("x,y").
wait_size() {
    local w
    for _ in $(seq 1 100); do
        for w in $(xdotool search --pid "$PID" --name "Tiny Quellor" 2>/dev/null); do
            if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $1x$2\$"; then
                WID=$w
                POS=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p')
                return 0
            fi
        done
        kill -0 "$PID" 2>/dev/null || fail "the game ended"
        sleep 0.1
    done
    fail "no $1 x $2 window ($3)"
}
# The 800 x 600 window at the centre of the screen (its move lands just
# after it is made).
centred() {
    for _ in $(seq 1 20); do
        wait_size 800 600 "$1"
        [ "$POS" = "240,212" ] && return 0
        sleep 0.1
    done
    fail "800 x 600 window at $POS, not centred ($1)"
}
# Exactly N more windows were opened since BEFORE, once the key is let go
# and a moment has passed (a repeat would open more).
opened_once() {
    sleep 0.5
    local now; now=$(opened)
    [ "$now" -eq $(($1 + 1)) ] || fail "$2 opened $((now - $1)) windows, not one"
}

# ---- F11 twice ----
before=$(opened)
hold F11
wait_size 1280 1024 "full screen after F11"
opened_once "$before" "one F11 press"
grep -q "Opened Fullscreen" "$WORK/game.out" || fail "F11 did not go full screen"
shot fullscreen
lit=$(printf '%.0f' "$(count fullscreen 1280x1024+0+0 'r+g+b>0.3')")
[ "$lit" -gt 100000 ] || fail "the full-screen window shows nothing ($lit lit pixels)"
echo "ok: F11 gave a 1280 x 1024 full-screen window, once per press"
before=$(opened)
hold F11
centred "after F11 twice"
opened_once "$before" "the second F11 press"
echo "ok: F11 again gave the 800 x 600 window back, centred"

# ---- The presets: height 1024 - 128 = 896, width = height x ratio,
# truncated; preset 6 is too wide at that height and loses 64 first ----
for preset in "1 1.3333" "2 1.77777" "3 0.75" "4 1.775" "5 0.5633" "6 2.16" "7 0.4618"; do
    read -r d ratio <<<"$preset"
    size=$(awk -v r="$ratio" 'BEGIN { h = 896; if (h * r > 1280 && r == 2.16) h -= 64; printf "%d %d", int(h * r), h }')
    read -r w h <<<"$size"
    before=$(opened)
    chord q "$d"
    wait_size "$w" "$h" "preset Q$d"
    opened_once "$before" "Q$d"
    echo "ok: Q$d gave ${w} x ${h}"
done

# ---- The options' "Fullscreen [F11]" row: back to 800 x 600 first ----
hold F11
wait_size 1280 1024 "full screen from a preset"
hold F11
centred "back from a preset"
key Right
key z
sleep 0.5
for _ in 1 2 3 4; do key Down; done
before=$(opened)
key Return
wait_size 1280 1024 "full screen from the options row"
opened_once "$before" "the Fullscreen row"
shot options_fullscreen
# Still the options, now full screen: the white corner marks.
read -r r g b < <(pixel options_fullscreen 2 2)
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] || fail "the options are not shown full screen ($r $g $b)"
before=$(opened)
key Return
centred "the Fullscreen row a second time"
opened_once "$before" "the Fullscreen row again"
echo "ok: the Fullscreen row switches like F11, there and back"

quit_with_f4 0.2
echo "ok: quit with F4"
