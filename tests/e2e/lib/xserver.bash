# An X server of the script's own, and keys that do not outlive the script.
#
# Why: on one shared server that outlives its clients, a key one script left
# held is still down when the next program starts (a held F4 quits it at
# once); on a server that resets when its last client goes, a program that
# connects at that moment fails to open its display. A scripted run that
# presses keys therefore gets a server nobody else uses, and ends it.
#
# Usage (sourced, not run):
#   source "$(dirname "$0")/lib/xserver.bash"
#   start_x                 # or: start_x 1920x1080x24 (the screen's shape)
#   ...                     # DISPLAY now names the new server; xdotool
#                           # keydown notes every key it presses
#   cleanup() { ...end your programs...; stop_x; }   # in the EXIT trap
# start_x calls fail() when the script defines it (else prints and exits 1)
# if no server answers within 10 s. stop_x lets go of every key pressed
# through xdotool keydown (release_keys alone does only that) and ends the
# server; calling it twice, or without start_x, is harmless. A key-up whose
# window has gone is sent again without one (see xdotool below). With
# KEEP_X_LOG=1 in the environment, stop_x prints the server's own log.
# Safe under set -euo pipefail. tests/e2e/lib/window.bash adds finding the
# game's window, pictures of it and wait_loaded; tests/e2e/lib/run.bash
# sources both (and keys.bash) as the common start of a scripted run.

_X_DIR=
_X_PID=

# Fails through the script's fail() when it has one, else prints and exits 1.
_x_fail() {
    if declare -F fail >/dev/null; then fail "$@"; fi
    echo "FAIL: $*"
    exit 1
}

# The key names among xdotool's arguments after the command word (options
# and their values left out).
_x_key_args() {
    local a skip=0
    for a in "$@"; do
        if [ "$skip" = 1 ]; then skip=0; continue; fi
        case $a in
            --window | --delay) skip=1 ;;
            --*) ;;
            *) echo "$a" ;;
        esac
    done
}

# Every key given to "xdotool keydown" is written down, so that the script's
# end can let go of it whatever path it leaves by. A key-up aimed at a
# window that has gone (the game quit while the key was down) fails, and
# xdotool pressed the key on the server itself when that window had the
# focus: the key would stay down for every later program. Such a key-up is
# sent again to the server without a window.
_X_PRESSED=$(mktemp)
xdotool() {
    case ${1:-} in
        keydown)
            _x_key_args "${@:2}" >>"$_X_PRESSED"
            command xdotool "$@"
            ;;
        keyup)
            command xdotool "$@" 2>/dev/null && return 0
            local k
            for k in $(_x_key_args "${@:2}"); do command xdotool keyup "$k" 2>/dev/null || true; done
            return 0
            ;;
        *) command xdotool "$@" ;;
    esac
}

# Key-up for every key pressed so far (errors ignored: its window may have
# gone, and a key already up stays up).
release_keys() {
    [ -f "$_X_PRESSED" ] || return 0
    local k
    for k in $(sort -u "$_X_PRESSED"); do
        command xdotool keyup "$k" >/dev/null 2>&1 || true
    done
    : >"$_X_PRESSED"
}

# Starts Xvfb on a display number it picks itself (-displayfd: the first
# free one) and waits until it answers.
start_x() {
    local geometry=${1:-1280x1024x24}
    _X_DIR=$(mktemp -d)
    # -noreset: the server stays as it is between the programs of this run
    # (a game started twice in one script must not meet a resetting server).
    Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp \
        3>"$_X_DIR/display" >"$_X_DIR/xvfb.log" 2>&1 &
    _X_PID=$!
    local n=
    for _ in $(seq 1 200); do
        n=$(cat "$_X_DIR/display" 2>/dev/null || true)
        [ -n "$n" ] && [ "$(tail -c 1 "$_X_DIR/display" | od -An -c | tr -d ' ')" = '\n' ] && break
        n=
        kill -0 "$_X_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$n" ] || _x_fail "no X server started: $(tail -3 "$_X_DIR/xvfb.log")"
    export DISPLAY=":${n//[^0-9]/}"
    for _ in $(seq 1 200); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    _x_fail "the X server on $DISPLAY does not answer"
}

# Lets go of every key pressed, ends the X server and removes its files.
stop_x() {
    release_keys
    if [ -n "$_X_PID" ]; then
        kill "$_X_PID" 2>/dev/null || true
        wait "$_X_PID" 2>/dev/null || true
        _X_PID=
    fi
    if [ -n "$_X_DIR" ]; then [ -n "${KEEP_X_LOG:-}" ] && cat "$_X_DIR/xvfb.log"; rm -rf "$_X_DIR"; fi
    _X_DIR=
    rm -f "$_X_PRESSED"
}
