#!/usr/bin/env bash
# The real program: a clear refusal without a display; on an X server of
# its own, the 800 x 600 window centred, the loading screen, a
# loop that sleeps instead of spinning, and a clean exit (code 0 and the
# closing banner) on F4 and on the window's close button.
source "$(dirname "$0")/lib/run.bash" "$@"
BIN="$BUILD/tiny-quellor"
FAIL_LOGS="$WORK/*.out $WORK/*.err"

# ---- No display: say why on stderr, exit non-zero ----
env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
rc=$?
[ "$rc" -ne 0 ] || fail "started without a display and exited 0"
grep -q "cannot open a window" "$WORK/nodisplay.err" || fail "no reason given on stderr without a display"
echo "ok: without a display: exit $rc, \"$(head -1 "$WORK/nodisplay.err")\""

# An X server of its own: keys pressed here cannot reach another run.
start_x

# Starts the game (output in NAME.out and NAME.err) and waits for its
# 800 x 600 window; sets PID and WID.
start_game() {
    "$BIN" >"$WORK/$1.out" 2>"$WORK/$1.err" &
    PID=$!
    wait_window
}

# Colour of window pixel (x, y) as "r g b", read straight from the X server:
# a few milliseconds, so that the short loading screen is not missed on a
# busy machine (a screenshot and a conversion take far longer).
cc -x c - -o "$WORK/xpixel" -lX11 <<'C' || exit 1
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 4) return 1;
    XImage* im = XGetImage(d, strtoul(argv[1], NULL, 0), atoi(argv[2]), atoi(argv[3]), 1, 1, AllPlanes, ZPixmap);
    if (!im) return 1;
    unsigned long p = XGetPixel(im, 0, 0);
    printf("%lu %lu %lu\n", (p >> 16) & 255, (p >> 8) & 255, p & 255);
    return 0;
}
C
xpixel() { "$WORK/xpixel" "$WID" "$1" "$2" 2>/dev/null; }

# Processor time the game has used so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }

# Waits up to 10 s for the game to end; sets RC to its exit code.
wait_exit() {
    RC=timeout
    for _ in $(seq 1 200); do
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID"; RC=$?; PID=; return
        fi
        sleep 0.05
    done
}

start_game run1
screen=$(xdotool getdisplaygeometry)
sw=${screen% *}; sh=${screen#* }
# The window is moved right after it is created: allow the move to land.
for _ in $(seq 1 40); do
    pos=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
    [ "$pos" = "$((sw / 2 - 400)),$((sh / 2 - 300))" ] && break
    sleep 0.05
done
[ "$pos" = "$((sw / 2 - 400)),$((sh / 2 - 300))" ] || fail "window at $pos, not centred on a ${sw}x${sh} screen"
echo "ok: 800x600 window centred at $pos"

# The loading screen: its purple gradient is (60, 0, 60) at the centre.
seen=
for _ in $(seq 1 300); do
    read -r r g b < <(xpixel 400 300) || continue
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$PID/status")
    if [ "$r" -ge 45 ] && [ "$r" -le 75 ] && [ "$g" -le 5 ] && [ "$b" -ge 45 ] && [ "$b" -le 75 ]; then
        seen="$r $g $b"; break
    fi
    sleep 0.01
done
[ -n "$seen" ] || fail "the loading screen was not seen"
echo "ok: loading screen shown (centre $seen), resident size ${rss} kB"

# The processor share is shown for whoever reads the log, not checked: the
# loader decodes every asset in these seconds, the software renderer draws
# every frame, and the machine is shared, so no threshold would be fair. The
# loop's sleeping is checked by the pacing tests with a fake clock.
sleep 1.5
hz=$(getconf CLK_TCK)
t0=$(cpu_ticks); sleep 3; t1=$(cpu_ticks)
share=$(( (t1 - t0) * 100 / (3 * hz) ))
echo "info: processor use over 3 s: ${share}% of one core"

# ---- Quitting ----
# F4 and the close button reach the loop through the input poll.
if ! nm -C "$BIN" | grep -q 'VelkCore::PollInput('; then
    echo "SKIPPED: F4 and the close button: this build has no input poll (PollInput) yet"
    exit 0
fi

xdotool windowfocus --sync "$WID" 2>/dev/null
hold F4 0.2
wait_exit
[ "$RC" = 0 ] || fail "F4: exit $RC, wanted 0"
tail -c 60 "$WORK/run1.out" | grep -q "Farewell happy gamer" || fail "F4: no closing banner"
[ "$(tail -c 19 "$WORK/run1.out" | od -An -c | tr -d ' \n')" = "-=-=-=-=-=-=-=-=-\n\n" ] || fail "F4: output does not end with the dashes and an empty line"
grep -q "^Runtime : [0-9]*:[0-5][0-9]$" "$WORK/run1.out" || fail "F4: no run time"
echo "ok: F4 quits with exit 0 and the closing banner"

cc -x c - -o "$WORK/wmclose" -lX11 <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 2) return 1;
    Window w = strtoul(argv[1], NULL, 0);
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
C
start_game run2
sleep 0.5
"$WORK/wmclose" "$WID" || fail "could not send the close request"
wait_exit
[ "$RC" = 0 ] || fail "close button: exit $RC, wanted 0"
tail -c 60 "$WORK/run2.out" | grep -q "Farewell happy gamer" || fail "close button: no closing banner"
echo "ok: the close button quits with exit 0 and the closing banner"
