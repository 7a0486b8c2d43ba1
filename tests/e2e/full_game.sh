#!/usr/bin/env bash
# A whole session as a player has it, from a fresh copy of the build folder:
# wait for the loader, open the path list, play Path B for a few seconds,
# save screenshots with F10, pause, quit the game from the pause menu, wait
# for the banner and the title menu, visit the options and the credits, quit
# with F4. Then the same start with no sound device, and with the data
# folder missing. Screenshots are kept in $SHOTS when it is set.
source "$(dirname "$0")/lib/run.bash" "$@"
BUILD=$(cd "$BUILD" && pwd)
mkdir -p "$SHOTS"
# The copy started last (its output in LAST.out and LAST.err).
LAST=
# An X server of its own: keys pressed here cannot reach another run.
start_x
[ -f "$BUILD/Data/558/gfx.png" ] || fail "no game data in $BUILD/Data/558"

# A fresh copy of what a build leaves: the program and its data folder.
# Settings, saves and screenshots land beside the program, that is here.
fresh_copy() {
    rm -rf "$WORK/$1"
    mkdir -p "$WORK/$1"
    cp "$BUILD/tiny-quellor" "$WORK/$1/"
    [ "${2:-data}" = data ] && cp -r "$BUILD/Data" "$WORK/$1/Data"
}

# start NAME [env assignments...]: starts the copy in $WORK/NAME.
start() {
    local name=$1
    shift
    LAST=$name
    FAIL_LOGS="$WORK/$name.out $WORK/$name.err"
    (cd "$WORK/$name" && exec env "$@" ./tiny-quellor >"$WORK/$name.out" 2>"$WORK/$name.err") &
    PID=$!
    wait_window
    xdotool windowfocus --sync "$WID" 2>/dev/null
}

# Holds KEY for 0.15 s (or SECONDS), then gives the game 0.35 s to answer.
press() { hold "$1" "${2:-0.15}"; sleep 0.35; }
# Number of pixels of a picture file's region WxH+X+Y matching an fx test.
count_file() {
    /usr/bin/convert "$1" -crop "$2" -fx "$3" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# Waits up to 5 s for the game to end after F4 (else fails); sets RC to its exit code.
wait_exit() {
    for _ in $(seq 1 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$PID" 2>/dev/null && fail "$LAST: still running after F4"
    wait "$PID"
    RC=$?
    PID=
}

# Both banners, exit code 0, nothing a sanitizer or the error paths print.
check_clean_end() {
    local name=$1
    [ "$RC" = 0 ] || fail "$name: exit code $RC"
    head -3 "$WORK/$name.out" | grep -q "^VelkFrame - v0.95$" || fail "$name: no opening banner"
    grep -q "Farewell happy gamer" "$WORK/$name.out" || fail "$name: no closing banner"
    grep -q "^Runtime : [0-9]*:[0-5][0-9]$" "$WORK/$name.out" || fail "$name: no run time"
    if grep -E -i "runtime error|sanitizer|ERRORRZ|Error Writing File|Checksum Error" \
        "$WORK/$name.out" "$WORK/$name.err"; then
        fail "$name: error lines above"
    fi
}

# Little-endian 32-bit integer at a byte offset of a file.
int_at() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

# ---------------------------------------------------------------- run 1 ----
fresh_copy full
cat >"$WORK/alsoft.conf" <<EOF
[general]
drivers=wave
channels=mono
sample-type=int16
frequency=22050
[wave]
file=$WORK/capture.wav
EOF
start full ALSOFT_CONF="$WORK/alsoft.conf"
wait_loaded "$WORK/full.out" 10
grep -q "OpenAL Audio Engaged!" "$WORK/full.out" || fail "the sound device was not opened"
shot title

# Start opens the path list with Path B chosen; confirm starts it.
press Return
press Return
sleep 2.5
shot level
# Walk right, jump over to the pickup above the corridor, walk on.
xdotool keydown --window "$WID" Right
sleep 0.5
xdotool keydown --window "$WID" z
sleep 0.6
xdotool keyup --window "$WID" z
xdotool keyup --window "$WID" Right
sleep 0.3
press Left 0.4
press z 0.3
sleep 0.5
# F10 held saves every presented frame.
press F10 0.12
shot played
ls "$WORK/full"/Screenshot_558_*.png >/dev/null 2>&1 || fail "F10 saved no screenshot"
pic=$(ls "$WORK/full"/Screenshot_558_*.png | head -1)
size=$(identify -format '%wx%h' "$pic" 2>/dev/null)
[ "$size" = 800x600 ] || fail "screenshot is $size, not 800x600"
lit=$(count_file "$pic" 800x600+0+0 'r+g+b>0.3')
colours=$(convert "$pic" -format '%k' info: 2>/dev/null)
[ "$lit" -gt 40000 ] && [ "$colours" -gt 40 ] || fail "screenshot looks blank ($lit lit pixels, $colours colours)"
gems=$(count_file "$pic" 160x32+600+568 'r+g+b>0.3')
[ "$gems" -gt 300 ] || fail "screenshot does not show play: no gem row ($gems lit pixels)"
echo "ok: played Path B; F10 saved $pic ($lit lit pixels, $colours colours, gem row shown)"

# Escape pauses; the pause menu's quit button is left of resume.
press Escape
sleep 0.5
shot paused
press Left
press Return
sleep 0.6
shot banner
sleep 2.8
shot menu
echo "ok: paused, quit the game, banner shown, back on the title menu"

# After a game the path list is still open: the back button (X) leaves it
# for the round buttons, where Right moves from Start to Options.
press x
press Right
press Return
sleep 0.6
shot options
press Escape
sleep 0.5
# The credits: three steps left from Options (Start, Quit, Credits).
press Left
press Left
press Left
press Return
sleep 1.5
shot credits
press Escape
sleep 0.6
shot back
changed_o=$(compare -metric AE "$SHOTS/menu.png" "$SHOTS/options.png" null: 2>&1 | cut -d' ' -f1)
changed_c=$(compare -metric AE "$SHOTS/menu.png" "$SHOTS/credits.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed_o%%.*}" -gt 50000 ] || fail "the options screen did not open ($changed_o pixels changed)"
[ "${changed_c%%.*}" -gt 50000 ] || fail "the credits did not open ($changed_c pixels changed)"
echo "ok: options and credits opened and left"

press F4 0.2
wait_exit
check_clean_end full
[ "$(stat -c %s "$WORK/full/Settings.sav")" = 4496 ] || fail "Settings.sav is not 4496 bytes"
save="$WORK/full/Save_558_Tiny_Quellor.sav"
[ "$(stat -c %s "$save")" = 90788 ] || fail "the save file is not 90788 bytes"
# Save file: entry 100 (games started) first; Path B is scoreboard 2, whose
# last five are score values 45 to 49, each value i at 404 + 4 x i plus one
# block checksum after values 1 and 38.
plays=$(int_at "$save" 0)
last=$(int_at "$save" $((404 + 4 * (45 + 2))))
best=$(int_at "$save" $((404 + 4 * (40 + 2))))
[ "$plays" = 1 ] || fail "games started: $plays, wanted 1"
[ "$last" -gt 0 ] || fail "no score in Path B's last five ($last)"
[ "$best" = "$last" ] || fail "Path B's best ($best) is not the one game's score ($last)"
second=$(int_at "$save" $((404 + 4 * (46 + 2))))
[ "$second" = 0 ] || fail "a second score in the last five ($second)"
# The capture heard the music and the effects.
[ -s "$WORK/capture.wav" ] || fail "nothing was played to the sound device"
echo "ok: exit 0, both banners, Settings.sav 4496 bytes, save 90788 bytes, one game of $last points in Path B's last five"

# ---------------------------------------------------------------- run 2 ----
# No sound device: an unknown driver name leaves OpenAL none to open.
# In the sanitizer build, LeakSanitizer's own tracer crashes at exit in runs
# without a sound device, now and then ("Tracer caught signal 11" while it
# reads a stale dynamic-TLS entry of the main thread; 2 runs in 3 here, with no
# code of ours on the stack). These two runs therefore keep every other
# sanitizer check but leave the leak check to the run above and to the rest
# of the suite. In the release build the variable means nothing.
NO_LEAK_CHECK="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fresh_copy silent
start silent ALSOFT_DRIVERS=none-such "$NO_LEAK_CHECK"
wait_loaded "$WORK/silent.out" 10
grep -q "Audio Device Error" "$WORK/silent.out" || fail "silent: no 'Audio Device Error' line"
press Return
press Return
sleep 2.5
press Right 0.5
shot silent_play
press Escape
press Left
press Return
sleep 3.5
press F4 0.2
wait_exit
check_clean_end silent
[ "$(stat -c %s "$WORK/silent/Save_558_Tiny_Quellor.sav")" = 90788 ] || fail "silent: no save file"
echo "ok: without a sound device the game plays silently and quits cleanly"

# ---------------------------------------------------------------- run 3 ----
# No data folder: every picture is reported by name, the game still runs
# its menu (nothing to see) and quits cleanly.
fresh_copy nodata nodata
start nodata ALSOFT_DRIVERS=none-such "$NO_LEAK_CHECK"
for _ in $(seq 1 100); do
    grep -q "Cannot use .*Data/558/gfx.png" "$WORK/nodata.out" && break
    sleep 0.05
done
grep -q "Cannot use .*Data/558/gfx.png" "$WORK/nodata.out" || fail "nodata: the missing pictures are not named"
sleep 0.5
press F4 0.2
wait_exit
[ "$RC" = 0 ] || fail "nodata: exit code $RC"
grep -q "Farewell happy gamer" "$WORK/nodata.out" || fail "nodata: no closing banner"
if grep -E -i "runtime error|sanitizer" "$WORK/nodata.out" "$WORK/nodata.err"; then fail "nodata: sanitizer lines"; fi
echo "ok: with the data folder missing the game names what it lacks and quits cleanly"
