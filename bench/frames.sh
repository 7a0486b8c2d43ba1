#!/usr/bin/env bash
# Frame pacing of the real game, played as a person plays it.
#
#   bench/frames.sh BUILD_DIR [PLAY_SECONDS]
#
# For each window size the game runs under an X server of its own (Mesa's
# llvmpipe draws), with the frame log on (QUELLOR_FRAME_LOG):
#   800x600   the game's own window, on a 1024x768 screen;
#   1279x720  the 16:9 window of Q with 2 on a 1280x848 screen (the preset
#             is 720 high and 720 x 1.77777 wide, cut to whole pixels).
# (Full screen is not used: without a window manager the full-screen window
# loses its focus at once and GLFW cannot iconify it.)
# From the title menu it starts Path A and plays for PLAY_SECONDS (30) with
# held keys: walking both ways, jumping, hanging from ceilings. Every ten
# seconds it pauses, quits to the title menu and starts Path A again, which
# builds the level anew: the eight updates of a level build are in every run.
# All keys are released before the game is told to quit.
#
# Printed per size: frames, interval percentiles in play, intervals over 20
# and over 33 ms (play, level builds, loader and menus counted apart), the
# process's share of one core (all its threads, llvmpipe's among them) and
# its resident memory (the largest seen in play, sampled every two seconds,
# and the process's peak over the whole run), and the time from start
# to the title menu's first frame. The figures also go to
# BUILD_DIR/bench-results/frames.json for the closing table of make bench.
set -u
BUILD=$(cd "${1:?usage: frames.sh BUILD_DIR [PLAY_SECONDS]}" && pwd)
PLAY=${2:-30}
HERE=$(cd "$(dirname "$0")" && pwd)

# ---- One run, inside its own X server ----
if [ "${FRAMES_RUN:-}" = 1 ]; then
    SIZE=$3 LOG=$4 STATS=$5
    WORK=$(mktemp -d)
    PID=
    held=
    cleanup() {
        for k in $held; do xdotool keyup "$k" 2>/dev/null; done
        [ -n "$PID" ] && kill "$PID" 2>/dev/null
        rm -rf "$WORK"
    }
    trap cleanup EXIT
    fail() { echo "frames.sh ($SIZE): $*" >&2; tail -5 "$WORK/game.out" >&2; exit 1; }

    # The game's home and its window are found as the scripted runs find them.
    source "$HERE/../tests/e2e/lib/window.bash"
    # Presses KEY and notes it, so that the end can let go of it.
    down() { xdotool keydown --window "$WID" "$1"; held="$held $1"; }
    # After Q with 2 the window it went to is gone: its key-up has nowhere to go.
    up() { xdotool keyup --window "$WID" "$1" 2>/dev/null; held=${held// $1/}; }
    # Holds KEY for 0.15 s (or SECONDS), then 0.25 s for the game to answer.
    hold() { down "$1"; sleep "${2:-0.15}"; up "$1"; sleep 0.25; }
    # The title menu's first frame has mode 0 in the log.
    wait_mode() {
        for _ in $(seq 1 300); do
            [ -f "$LOG" ] && tail -n 3 "$LOG" | cut -d, -f6 | grep -qx "$1" && return 0
            sleep 0.05
        done
        fail "the game never showed mode $1"
    }
    # Processor time the game has used so far, in clock ticks.
    cpu_ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
    # The game's resident memory now, in kB.
    rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$PID/status"; }
    # FRAMES_SHOTS=DIR keeps a picture of the screen at each stage.
    screen_shot() { [ -n "${FRAMES_SHOTS:-}" ] && import -window root "$FRAMES_SHOTS/$SIZE-$1.png" 2>/dev/null; true; }

    # A home of its own, so that no saved settings or scores change the run;
    # start_game_copy waits for the 800 x 600 window.
    start_game_copy QUELLOR_FRAME_LOG="$LOG"
    wait_mode 0
    screen_shot title
    if [ "$SIZE" != 800x600 ]; then
        # Q with 2: the 16:9 window, 128 pixels lower than the screen.
        down q; down 2; sleep 0.15; up 2; up q
        wait_window "$SIZE"
        sleep 0.5
    fi
    hz=$(getconf CLK_TCK)
    t0=$(date +%s.%N)
    c0=$(cpu_ticks)

    # Path B is preselected the first time; later starts keep Path A.
    start_path_a() {
        hold Return
        [ "${1:-}" = first ] && hold Up 0.12
        hold Return
    }
    start_path_a first
    played=0
    next_restart=10
    rss_peak=0
    n=0
    while [ "$played" -lt "$PLAY" ]; do
        n=$((n + 1))
        rss=$(rss_kb)
        [ "$rss" -gt "$rss_peak" ] && rss_peak=$rss
        # Walk right with two jumps, then left with one held long enough
        # to hang from a ceiling.
        down Right; sleep 0.7; hold z 0.18; sleep 0.4; hold z 0.15; up Right
        down Left; sleep 0.6; hold z 0.6; sleep 0.3; up Left
        screen_shot "play$n"
        played=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN{print int(b - a)}')
        if [ "$played" -ge "$next_restart" ] && [ "$played" -lt "$((PLAY - 4))" ]; then
            # Pause, quit to the title menu, start again: a new level build.
            hold Escape
            hold Left
            hold Return
            wait_mode 0
            sleep 0.3
            start_path_a
            next_restart=$((next_restart + 10))
        fi
    done

    c1=$(cpu_ticks)
    t1=$(date +%s.%N)
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$PID/status")
    for k in $held; do xdotool keyup --window "$WID" "$k" 2>/dev/null; done
    held=
    xdotool keydown --window "$WID" F4; sleep 0.25; xdotool keyup --window "$WID" F4 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$PID" 2>/dev/null && fail "F4 did not end the game"
    wait "$PID"
    PID=
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v kb="$peak" -v play="$rss_peak" 'BEGIN {
        printf "cpu_share %.1f\npeak_rss_mb %.1f\nplay_rss_mb %.1f\nplayed_s %.1f\n",
               100 * (c1 - c0) / hz / (t1 - t0), kb / 1024, play / 1024, t1 - t0 }' >"$STATS"
    exit 0
fi

# ---- Both sizes, then the summary ----
RESULTS=$BUILD/bench-results
mkdir -p "$RESULTS"
status=0
for size in 800x600 1279x720; do
    if [ "$size" = 800x600 ]; then screen=1024x768; else screen=1280x848; fi
    log=$RESULTS/frames-$size.csv
    rm -f "$log"
    FRAMES_RUN=1 xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" \
        bash "$0" "$BUILD" "$PLAY" "$size" "$log" "$RESULTS/frames-$size.stats" || status=1
done
python3 "$HERE/frames-summary.py" "$RESULTS" 800x600 1279x720 || status=1
exit $status
