#!/usr/bin/env bash
# A scripted game in the real window: start Path A from the title menu,
# see level 1 (the cave around the player, the gem row), walk, jump and hang
# under the ceiling, and wait there on a hazard row until a hazard hits.
# Screenshots are kept in $SHOTS when it is set.
source "$(dirname "$0")/lib/run.bash" "$@"
# An X server of its own: keys pressed here cannot reach another run.
start_x
[ -f "$BUILD/Data/558/gfx.png" ] || fail "no game data in $BUILD/Data/558"

# A home of its own: the game keeps its settings and scores beside the
# program, and a path choice saved by another run must not change this one.
start_game_copy

# The loader takes 70 updates; then on the title menu Z opens the path
# list (Path B preselected), Up moves to Path A and Z starts it.
wait_loaded "$WORK/game.out"
hold z 0.15
sleep 0.3
hold Up 0.1
sleep 0.3
hold z 0.15
sleep 1.0
shot level1
# Level 1 of Path A: the player stands at the centre in the corridor of
# row 100; the cells to his left are open (coloured), the rock two rows
# below him is dark, and the five gems show dimmed at the bottom right.
read -r r g b < <(pixel level1 336 300)
[ $((r + g + b)) -gt 200 ] && [ "$b" -gt "$r" ] || fail "no open cave left of the player ($r $g $b)"
dark=$(count level1 64x16+368+360 'r+g+b<0.15')
[ "$dark" -gt 700 ] || fail "no rock under the floor ($dark dark pixels of 1024)"
player=$(count level1 24x24+388+288 'b>0.6&&r<0.5')
[ "$player" -gt 40 ] || fail "no player sprite at the centre ($player blue pixels)"
gems=$(count level1 160x32+600+568 'r+g+b>0.3')
[ "$gems" -gt 300 ] || fail "no gem row ($gems lit pixels)"
echo "ok: level 1 shown: open cave, rock, player, gem row"

# Walk left three to four cells: the cave scrolls under the player.
hold Left 0.45
sleep 0.8
shot walked
moved=$(compare -metric AE "$SHOTS/level1.png" "$SHOTS/walked.png" null: 2>&1 | cut -d' ' -f1)
[ "${moved%%.*}" -gt 5000 ] || fail "walking left changed nothing on screen ($moved pixels)"
echo "ok: walked ($moved pixels changed)"

# Jump and keep the button held: the player rises to the ceiling of row 96
# and hangs in row 97. The camera follows upwards, so the floor row moves
# down the screen.
xdotool keydown --window "$WID" z
sleep 1.0
shot hanging
floor_before=$(count walked 800x40+0+310 'r+g+b<0.15')
floor_after=$(count hanging 800x40+0+310 'r+g+b<0.15')
[ "$floor_after" -lt "$floor_before" ] || fail "the view did not follow the jump ($floor_before -> $floor_after dark pixels)"
# Row 97 carries hazards: one reaches the hanging player within 400 updates.
# A hit throws red and orange sparks around the player.
hit=
for i in $(seq 1 60); do
    shot "wait$i"
    red=$(count "wait$i" 160x160+320+140 'r>0.75&&g<0.35&&b<0.3')
    if [ "$red" -gt 20 ]; then hit=$i; break; fi
    sleep 0.15
done
xdotool keyup --window "$WID" z
[ -n "$hit" ] || fail "no hazard hit the hanging player"
echo "ok: hanging in row 97 until a hazard hit (sparks in shot wait$hit)"

# Held across updates: a bare press and release can fall between two polls,
# and the game would then never end (the sanitizer build draws far fewer
# frames a second, so the hold is generous).
quit_with_f4 0.3
grep -q "Farewell happy gamer" "$WORK/game.out" || fail "no closing banner"
echo "ok: quit with F4"
