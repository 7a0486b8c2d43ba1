# The start every scripted run of the real game shares (sourced first, not
# run):
#   source "$(dirname "$0")/lib/run.bash" "$@"
# It sets -u, takes BUILD from the first argument (the build folder), makes
# WORK (a scratch folder, removed at exit unless KEEP is set in the
# environment), sets SHOTS (where pictures go: $WORK unless set in the
# environment), PID (the game) and SPID (a server the script starts) empty,
# and FAIL_LOGS (the logs fail() shows: $WORK/game.out; a script may name
# others, globs allowed). At exit the game and the server are ended and the
# script's X server too, if it started one. Then it sources xserver.bash,
# window.bash and keys.bash; the script still calls start_x itself.
set -u
BUILD=${1:?usage: $(basename "$0") BUILD_DIR}
WORK=$(mktemp -d)
SHOTS=${SHOTS:-$WORK}
PID=
SPID=
FAIL_LOGS="$WORK/game.out"

# Ends the game and the server if they still run, ends the X server (letting
# go of every key pressed) and removes WORK unless KEEP is set.
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null
    [ -n "$SPID" ] && kill "$SPID" 2>/dev/null && wait "$SPID" 2>/dev/null
    declare -F stop_x >/dev/null && stop_x
    [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

# Prints FAIL and the reason, then the end of every log in FAIL_LOGS, and
# ends the script with status 1.
fail() {
    echo "FAIL: $*"
    local f
    for f in $FAIL_LOGS; do [ -f "$f" ] && { echo "--- $f"; tail -25 "$f"; }; done
    [ -n "${KEEP:-}" ] && echo "work: $WORK"
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/xserver.bash"
source "$(dirname "${BASH_SOURCE[0]}")/window.bash"
source "$(dirname "${BASH_SOURCE[0]}")/keys.bash"
