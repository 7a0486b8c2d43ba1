#!/usr/bin/env bash
# The front-end screens in the real window, driven by keys and the mouse:
# the options (a slider by keys, another by the mouse, leaving saves), the
# key redefinition screen (a capture, the test period, "Save") and the
# credits (they roll, and a fresh press closes them). What was changed is
# checked in the settings file the game writes.
# Screenshots are kept in $SHOTS when it is set.
# KEEP=1 keeps the scratch folder with the game's files.
source "$(dirname "$0")/lib/run.bash" "$@"
# An X server of its own: keys pressed here cannot reach another run.
start_x
[ -f "$BUILD/Data/558/options.png" ] || fail "no game data in $BUILD/Data/558"

# A home of its own, so that the settings file is this run's.
start_game_copy

# Keys (key) and the mouse button are held across a few updates: the game
# samples them once per update.
click() {
    xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.05
    xdotool mousedown 1; sleep 0.12; xdotool mouseup 1; sleep 0.15
}
wait_loaded "$WORK/game.out"

# ---- Options by keys: Right focuses the options button, Z opens it ----
key Right
key z
sleep 0.3
shot options
# The "Back" row is focused: its bar (drawn 8 up and left, lifted to 80
# from the top by the first updates' scrolling) sits at 392, 72; the
# corner squares are white.
read -r r g b < <(pixel options 2 2)
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] || fail "no corner mark ($r $g $b)"
rows=$(count options 400x500+200+50 'abs(r-g)+abs(g-b)>0.2')
[ "$rows" -gt 5000 ] || fail "no coloured option rows ($rows pixels)"
echo "ok: options open (corner marks, $rows pixels of coloured rows)"

# SFX Volume, two steps down: 7 -> 5.
key Down
key Left
key Left
shot options_sfx
# ---- The redefinition screen: "Controller" is six rows further down ----
for _ in 1 2 3 4 5 6; do key Down; done
key z
# The colour r g b is the controller's body: grey 170 around (400, 483).
body() { [ "$r" -eq "$g" ] && [ "$g" -eq "$b" ] && [ "$r" -gt 150 ] && [ "$r" -lt 190 ]; }
shot_until redefine 400 500 body || fail "no controller body ($r $g $b)"
echo "ok: redefinition screen shows the controller"

# Left Shoulder (row 0, column 0) is selected: bind P to it.
key z
sleep 0.1
shot capture
prompt=$(count capture 500x120+150+220 'r>0.9&&g>0.9&&b>0.9')
[ "$prompt" -gt 300 ] || fail "no capture prompt ($prompt white pixels)"
sleep 0.2
key p
sleep 0.2
grep -q "Button Caught 80" "$WORK/game.out" || fail "P was not caught"
shot bound
echo "ok: captured P for the left shoulder"

# "Test" (Up once): six seconds with a countdown at the centre.
key Up
key z
began=$(date +%s%N)
sleep 0.5
shot testing
digit=$(count testing 80x80+360+260 'r>0.9&&g<0.5&&b<0.5')
[ "$digit" -gt 40 ] || fail "no countdown in the test period ($digit red pixels)"
# Six seconds of updates: wait for the countdown to go (longer on a busy
# machine, where updates come late).
for i in $(seq 1 60); do
    sleep 0.5
    shot testing_end
    # The dial's red goes; the orange of the "Test" label stays.
    ended=$(count testing_end 80x80+360+260 'r>0.9&&g<0.5&&b<0.5')
    [ $((ended * 3)) -lt "$digit" ] && break
done
[ $((ended * 3)) -lt "$digit" ] || fail "the test period never ended ($ended of $digit red pixels left)"
# 360 updates can never take less than 360 x 16 ms; a busy machine only
# makes them take longer, so the lower bound is safe to check.
took=$(( ($(date +%s%N) - began) / 1000000 ))
[ "$took" -ge 5000 ] || fail "the test period ended after only $took ms"
key Up  # "Save"
key z
sleep 0.3
shot back_in_options
[ "$(setting 0)" = 5 ] || fail "SFX Volume not saved by Save (entry 0 = $(setting 0))"
# Bindings follow the 100 entries: action 14, newest slot 63.
[ "$(setting $((100 + 14 * 64 + 63)))" = 80 ] || fail "P not saved for the left shoulder"
echo "ok: Save stored SFX Volume 5 and the new binding, back in the options"
key Escape
sleep 0.3

# ---- Options by mouse, opened afresh from the title row (its focus is
# still on options): Music Volume (row 2) lies at 308; the first click
# focuses it, the next on a mark sets the value ----
key z
sleep 0.3
click 400 308
w=$(echo "320/11" | bc -l)
x=$(printf '%.0f' "$(echo "392 - 160 + $w + 3 * $w" | bc -l)")
click "$x" 300
shot options_mouse
key Escape
sleep 0.3
[ "$(setting 1)" = 3 ] || fail "Music Volume not set by the mouse and saved by Escape (entry 1 = $(setting 1))"
echo "ok: Music Volume 3 by mouse, saved on Escape"

# ---- Credits: from options (the title row's focus) Left three times ----
key Left
key Left
key Left
key z
sleep 2.5
shot credits1
sleep 0.5
shot credits2
changed=$(compare -metric AE "$SHOTS/credits1.png" "$SHOTS/credits2.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%%.*}" -gt 2000 ] || fail "the credits do not move ($changed pixels changed)"
info=$(count credits2 200x60+590+530 'r>0.9&&g>0.9&&b>0.9')
[ "$info" -gt 100 ] || fail "no information lines ($info white pixels)"
echo "ok: credits roll ($changed pixels changed in 0.5 s)"
key z
sleep 0.3
shot title_again
logo=$(count title_again 800x200+0+0 'r+g+b>1.5')
[ "$logo" -gt 2000 ] || fail "not back on the title menu"
echo "ok: a fresh press closed the credits"

quit_with_f4 0.12
echo "ok: quit with F4"
