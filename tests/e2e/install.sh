#!/usr/bin/env bash
# make install's script into a fresh PREFIX: the game's own folder with its
# data, a launcher that starts the game by full path (so it finds its data
# and writes its files beside itself, whatever the current directory), the
# desktop entry, the icons at every size, the metainfo and the manual page;
# the installed game really starts from the launcher and quits cleanly.
# Uninstall removes all of it but the player's files; installing again over
# them keeps them too.
set -u
BUILD=${1:?usage: install.sh BUILD_DIR}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
PREFIX="$WORK/prefix with space"
GAME="$PREFIX/lib/tiny-quellor"
LAUNCHER="$PREFIX/bin/tiny-quellor"
DESKTOP="$PREFIX/share/applications/tiny-quellor.desktop"
ICON="$PREFIX/share/icons/hicolor/256x256/apps/tiny-quellor.png"
METAINFO="$PREFIX/share/metainfo/io.github.tinyquellor.TinyQuellor.metainfo.xml"
MANPAGE="$PREFIX/share/man/man6/tiny-quellor.6.gz"
ICONS=()
for s in 16 32 48 64 128 256; do ICONS+=("$PREFIX/share/icons/hicolor/${s}x${s}/apps/tiny-quellor.png"); done
PID=
cleanup() { [ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done; exit 1; }

"$SRC/scripts/install.sh" install "$PREFIX" "$BUILD" >"$WORK/install.log" 2>&1 || fail "install failed"
[ -x "$GAME/tiny-quellor" ] || fail "no executable in $GAME"
diff -r "$BUILD/Data/558" "$GAME/Data/558" >/dev/null || fail "Data/558 differs from the build's"
[ -x "$LAUNCHER" ] || fail "no launcher"
grep -qF "exec \"$GAME/tiny-quellor\"" "$LAUNCHER" || fail "launcher does not start the game by its full path"
grep -qx "Exec=\"$LAUNCHER\"" "$DESKTOP" || fail "desktop entry does not start the launcher"
grep -qx "Icon=tiny-quellor" "$DESKTOP" || fail "desktop entry names no icon"
size=$(identify -format "%wx%h" "$ICON" 2>/dev/null)
[ "$size" = "256x256" ] || fail "icon is '$size', not a 256x256 PNG"
colours=$(/usr/bin/convert "$ICON" -format "%k" info:)
[ "$colours" -gt 16 ] || fail "icon has only $colours colours: blank?"
for s in 16 32 48 64 128 256; do
    got=$(identify -format "%wx%h" "$PREFIX/share/icons/hicolor/${s}x${s}/apps/tiny-quellor.png" 2>/dev/null)
    [ "$got" = "${s}x${s}" ] || fail "the ${s} px icon is '$got'"
done
desktop-file-validate "$DESKTOP" >"$WORK/desktop.log" 2>&1 || fail "desktop-file-validate refuses the menu entry"
appstreamcli validate --no-net "$METAINFO" >"$WORK/appstream.log" 2>&1 || fail "appstreamcli refuses the metainfo"
zcat "$MANPAGE" | grep -q "^\.TH TINY-QUELLOR 6" || fail "no manual page in section 6"
echo "ok: installed folder, launcher, desktop entry, a ${size} icon of $colours colours and the smaller ones, metainfo, manual page"

# ---- The installed game, started by the launcher from another directory ----
if [ -n "${DISPLAY:-}" ]; then
    (cd "$WORK" && exec "$LAUNCHER") >"$WORK/game.log" 2>&1 &
    PID=$!
    WID=
    for _ in $(seq 1 300); do
        WID=$(xdotool search --pid "$PID" --name "Tiny Quellor" 2>/dev/null | head -1)
        [ -n "$WID" ] && break
        kill -0 "$PID" 2>/dev/null || fail "the installed game exited before opening its window"
        sleep 0.05
    done
    [ -n "$WID" ] || fail "the installed game opened no window"
    sleep 1.5  # let the loader read the data
    xdotool windowfocus --sync "$WID" 2>/dev/null
    xdotool keydown F4; sleep 0.2; xdotool keyup F4
    for _ in $(seq 1 200); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$PID" 2>/dev/null && fail "the installed game did not quit on F4"
    wait "$PID"; rc=$?; PID=
    [ "$rc" -eq 0 ] || fail "the installed game exited with $rc"
    grep -qi "error opening\|OMGERRORZ\|missing" "$WORK/game.log" && fail "the installed game missed its data"
    [ -f "$GAME/Settings.sav" ] || fail "no Settings.sav beside the installed game"
    grep -qx " *[0-9]*> Player files go to $GAME" "$WORK/game.log" || fail "the log does not say the files stay in $GAME"
    ls "$WORK"/*.sav >/dev/null 2>&1 && fail "the game wrote its files into the current directory"
    echo "ok: the launcher starts the installed game, which keeps its files in its own folder"
else
    touch "$GAME/Settings.sav"
fi

# ---- Uninstall keeps the player's files ----
touch "$GAME/Save_558_Tiny_Quellor.sav" "$GAME/Screenshot_558_2026-01-02_03-04-05.png"
"$SRC/scripts/install.sh" uninstall "$PREFIX" >"$WORK/uninstall.log" 2>&1 || fail "uninstall failed"
for f in "$LAUNCHER" "$DESKTOP" "${ICONS[@]}" "$METAINFO" "$MANPAGE" "$GAME/tiny-quellor" "$GAME/Data" \
         "$PREFIX/share/doc/tiny-quellor"; do
    [ -e "$f" ] && fail "uninstall left $f"
done
for f in Settings.sav Save_558_Tiny_Quellor.sav Screenshot_558_2026-01-02_03-04-05.png; do
    [ -f "$GAME/$f" ] || fail "uninstall removed the player's $f"
done
grep -q "stay in" "$WORK/uninstall.log" || fail "uninstall did not say where the player's files stay"
echo "ok: uninstall removed the game and kept settings, save and screenshot"

# Installing again over them keeps them; a second uninstall of an empty
# folder removes the folder itself.
"$SRC/scripts/install.sh" install "$PREFIX" "$BUILD" >"$WORK/install2.log" 2>&1 || fail "reinstall failed"
[ -f "$GAME/Save_558_Tiny_Quellor.sav" ] || fail "reinstalling removed the save file"
rm -f "$GAME"/*.sav "$GAME"/*.png
"$SRC/scripts/install.sh" uninstall "$PREFIX" >"$WORK/uninstall2.log" 2>&1 || fail "second uninstall failed"
[ -e "$GAME" ] && fail "uninstall left the empty game folder"
"$SRC/scripts/install.sh" uninstall "$PREFIX" >/dev/null 2>&1 || fail "uninstalling twice fails"
echo "ok: reinstall keeps the player's files; an empty folder goes with the game"
