#!/usr/bin/env bash
# A new player's first minute in the real window, by the keyboard only, every
# key held about 120 ms as a person presses it: the loading screen says
# "Loading..."; then the options, the "Online Name" row, a name typed letter
# by letter on the wheels ("ABC"), Return to finish, and the name shown in
# the options and kept in "Settings.sav".
# Screenshots are kept in $SHOTS when it is set.
source "$(dirname "$0")/lib/run.bash" "$@"
start_x
[ -f "$BUILD/Data/558/options.png" ] || fail "no game data in $BUILD/Data/558"

# A home of its own: the settings file is this run's.
start_game_copy

# White pixels (the text is drawn white) in a region of a picture.
white() { count "$1" "$2" 'r>0.85&&g>0.85&&b>0.85'; }
# The mean x of the white pixels of picture NAME's region WxH+X+Y, in the
# region's own pixels (-1 when there are none).
white_mid_x() {
    /usr/bin/convert "$SHOTS/$1.png" -crop "$2" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[,:() ]+' 'NR > 1 && $3 > 216 && $4 > 216 && $5 > 216 { sx += $1; n++ }
                          END { if (n) printf "%d\n", sx / n; else print -1 }'
}
# The colour r g b is the options' white corner mark.
corner_mark() { [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
# The colour r g b is a green box (the name entry's cursor).
green() { [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ]; }

# ---- The loading screen: "Loading..." centred 32 above the bottom ----
# The first picture that shows the screen's purple (the window is black
# until its first render), taken while the loader still runs. The window may
# not be mapped yet for the first tries: a refused picture is tried again.
r=0 g=0 b=0
for _ in $(seq 1 100); do
    kill -0 "$PID" 2>/dev/null || fail "the game ended while loading"
    timeout 20 import -window "$WID" "$SHOTS/loading.png" 2>/dev/null || { sleep 0.02; continue; }
    read -r r g b < <(pixel loading 400 300)
    [ "$r" -ge 30 ] && [ "$b" -ge 30 ] && break
    sleep 0.02
done
[ "$r" -ge 30 ] && [ "$b" -ge 30 ] || fail "the loading screen was not seen ($r $g $b)"
grep -q "Load SFX   : 18" "$WORK/game.out" && fail "the loader had finished before the picture"
text=$(white loading 160x28+320+554)
[ "$text" -gt 150 ] || fail "no \"Loading...\" at the bottom of the loading screen ($text white pixels)"
# Text, not a bar: the line's left and right thirds both have letters, the
# strip above it has none.
[ "$(white loading 50x28+320+554)" -gt 20 ] && [ "$(white loading 50x28+430+554)" -gt 20 ] ||
    fail "the bottom line is not centred text"
[ "$(white loading 160x20+320+520)" -lt 5 ] || fail "white above the bottom line"
echo "ok: the loading screen says Loading... ($text white pixels)"

wait_loaded "$WORK/game.out"

# ---- Options, the "Online Name" row (three rows below "Back") ----
key Right
key z
shot_until options_open 2 2 corner_mark || fail "the options did not open ($r $g $b)"
for _ in 1 2 3; do key Down; done
shot options_before
key Return
# Name entry is open and stays open although Return, which also finishes
# it, was still held on its first updates: twelve boxes across the middle,
# the first (the cursor, green) still blank. (A busy machine may take a
# moment to show it.)
shot_until name_open 180 320 green || fail "name entry is not open on its first box (box colour $r $g $b)"
sleep 0.5
shot name_still_open
read -r r g b < <(pixel name_still_open 180 320)
green || fail "name entry closed again (box colour $r $g $b)"
[ "$(white name_still_open 40x30+160+285)" -eq 0 ] || fail "the first box is not blank"
echo "ok: Return opened name entry and did not close it"

# ---- "ABC": Down twelve times gives A; Z carries it to the next box, where
# Down makes B; again for C ----
for _ in $(seq 1 12); do key Down; done
key z
key Down
key z
key Down
sleep 0.2
shot name_typed
# The boxes are 36 x 64 at 40-pixel steps from x = 180 (centres), y = 300;
# a 40 x 30 strip across each holds its letter. Three different glyphs in
# boxes 0 to 2, nothing in box 3.
for i in 0 1 2 3; do
    /usr/bin/convert "$SHOTS/name_typed.png" -crop "40x30+$((160 + 40 * i))+285" +repage "$WORK/box$i.png"
    n=$(white name_typed "40x30+$((160 + 40 * i))+285")
    if [ "$i" -lt 3 ]; then
        [ "$n" -gt 20 ] || fail "no letter in box $i ($n white pixels)"
        # Centred in its box: the letter's middle within 4 pixels of the
        # strip's middle (20).
        m=$(white_mid_x name_typed "40x30+$((160 + 40 * i))+285")
        [ "$m" -ge 16 ] && [ "$m" -le 24 ] || fail "the letter in box $i is not centred (its middle at $m of 40)"
    else
        [ "$n" -eq 0 ] || fail "box 3 is not blank ($n white pixels)"
    fi
done
for pair in "0 1" "1 2" "0 2"; do
    read -r a b <<<"$pair"
    d=$(compare -metric AE "$WORK/box$a.png" "$WORK/box$b.png" null: 2>&1 | cut -d' ' -f1)
    [ "${d%%.*}" -gt 10 ] || fail "boxes $a and $b show the same letter"
done
echo "ok: typed three different letters into the first three boxes"

# ---- Return finishes; the options show the name; leaving saves it ----
key Return
sleep 0.3
shot options_after
read -r r g b < <(pixel options_after 2 2)
corner_mark || fail "not back in the options ($r $g $b)"
# The "Online Name" row (its box from y 438 to 462): "Enter Your Name"
# before stretched across it; now three letters stand at its middle only.
[ "$(white options_before 90x24+240+438)" -gt 20 ] && [ "$(white options_before 90x24+380+438)" -gt 20 ] ||
    fail "the name row did not show \"Enter Your Name\" before"
mid=$(white options_after 40x24+335+438)
[ "$mid" -gt 60 ] || fail "no name in the middle of the name row ($mid white pixels)"
[ "$(white options_after 90x24+240+438)" -eq 0 ] && [ "$(white options_after 90x24+380+438)" -eq 0 ] ||
    fail "the name row still shows a long text"
echo "ok: back in the options, the name row shows the three letters"
key Escape
sleep 0.3
# Name codes: A 12, B 13, C 14, two to a word (bits 0-5 and 8-13), from
# entry 50 of the settings.
[ -f "$WORK/Settings.sav" ] || fail "no Settings.sav"
[ "$(setting 50)" = $((12 | 13 << 8)) ] && [ "$(setting 51)" = 14 ] && [ "$(setting 52)" = 0 ] ||
    fail "name not saved: entries 50-52 are $(setting 50) $(setting 51) $(setting 52)"
echo "ok: Settings.sav holds the name ABC"
# A first run keeps the launch defaults it was not asked to change: SFX and
# Music Volume 7 in the settings file, "Path B" (entry 101 = 2) as the path
# choice, the second entry of the save file (entries 100 to 199).
path=$(od -An -t d4 -j 4 -N 4 "$WORK/Save_558_Tiny_Quellor.sav" 2>/dev/null | tr -d ' ')
[ "$(setting 0)" = 7 ] && [ "$(setting 1)" = 7 ] && [ "$path" = 2 ] ||
    fail "launch defaults not kept: SFX $(setting 0), Music $(setting 1), path $path"
echo "ok: the launch defaults SFX 7, Music 7, Path B were saved with it"

quit_with_f4 0.2
echo "ok: quit with F4"
