#!/usr/bin/env bash
# The Debian packages as a distribution would take them: CPack builds both
# from the build tree; their files, dependencies and maintainer scripts are
# what they should be; lintian finds no error and the menu entry and the
# AppStream metainfo pass their validators. Then the game package is unpacked
# into a scratch root (dpkg -x) and the installed game is played as an
# ordinary player with an empty home: its read-only folder stays untouched,
# settings, save and screenshot land in ~/.local/share/tiny-quellor, and a
# second start reads them back. The same game in a folder the player owns
# keeps its files beside itself, as a build does.
#
# Runs its own X server (the player must be able to reach it) and releases
# every key it pressed. As root (CI) the player is a user of its own, made
# here when missing; otherwise the calling user with the scratch root made
# read-only.
set -u
BUILD=$(realpath "${1:?usage: package.sh BUILD_DIR}")
SRC=$(cd "$(dirname "$0")/../.." && pwd)
SELF=$(realpath "$0")

if [ -z "${QUELLOR_PACKAGE_X:-}" ]; then
    # -ac: the player's account has no key to this server's cookie.
    QUELLOR_PACKAGE_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -ac -nolisten tcp" \
        bash "$SELF" "$BUILD"
fi

WORK=$(mktemp -d)
chmod 755 "$WORK"
PID=
MADE_USER=
cleanup() {
    xdotool keyup F4 keyup F10 2>/dev/null
    [ -n "$PID" ] && kill "$PID" 2>/dev/null
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
    [ -n "$MADE_USER" ] && userdel "$MADE_USER" 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -25 "$f"; }; done; exit 1; }

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
GAME_DEB=$WORK/pkgs/tiny-quellor_${VERSION}_${ARCH}.deb
SERVER_DEB=$WORK/pkgs/quellor-scores_${VERSION}_${ARCH}.deb

# ---- Both packages, from the build tree, into a folder of the test's own ----
(cd "$BUILD" && cpack --config CPackConfig.cmake -G DEB -B "$WORK/pkgs") >"$WORK/cpack.log" 2>&1 ||
    fail "cpack failed"
[ -f "$GAME_DEB" ] || fail "no $(basename "$GAME_DEB")"
[ -f "$SERVER_DEB" ] || fail "no $(basename "$SERVER_DEB")"
echo "ok: cpack made $(basename "$GAME_DEB") and $(basename "$SERVER_DEB")"

# ---- File lists: exactly these files, owned by root, with sane modes ----
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $1, $2, $6}'; }
want_game="-rwxr-xr-x root/root ./usr/games/tiny-quellor
-rwxr-xr-x root/root ./usr/lib/tiny-quellor/tiny-quellor
-rw-r--r-- root/root ./usr/share/applications/tiny-quellor.desktop
-rw-r--r-- root/root ./usr/share/doc/tiny-quellor/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tiny-quellor/copyright"
for s in 16 32 48 64 128 256; do
    want_game+=$'\n'"-rw-r--r-- root/root ./usr/share/icons/hicolor/${s}x${s}/apps/tiny-quellor.png"
done
want_game+=$'\n'"-rw-r--r-- root/root ./usr/share/man/man6/tiny-quellor.6.gz
-rw-r--r-- root/root ./usr/share/metainfo/io.github.tinyquellor.TinyQuellor.metainfo.xml"
while IFS= read -r f; do
    want_game+=$'\n'"-rw-r--r-- root/root ./usr/lib/tiny-quellor/Data/558/$f"
done < <(cd "$BUILD/Data/558" && find . -type f | sed 's|^\./||')
diff <(echo "$want_game" | sort -k3) <(files "$GAME_DEB" | sort -k3) >"$WORK/game-files.log" ||
    fail "the game package's files differ from the list (< wanted, > packaged)"

UNIT_SRC=$SRC/server/deploy/quellor-scores.service
want_server="-rwxr-xr-x root/root ./usr/sbin/quellor-scores
-rw-r--r-- root/root ./usr/share/doc/quellor-scores/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/quellor-scores/copyright
-rw-r--r-- root/root ./usr/share/man/man8/quellor-scores.8.gz"
[ -f "$UNIT_SRC" ] && want_server+=$'\n'"-rw-r--r-- root/root ./lib/systemd/system/quellor-scores.service"
# The pages' pictures and styles, as the build made them.
while IFS= read -r f; do
    want_server+=$'\n'"-rw-r--r-- root/root ./usr/share/quellor-scores/web/$f"
done < <(cd "$BUILD/quellor-web" && find . -type f | sed 's|^\./||')
diff <(echo "$want_server" | sort -k3) <(files "$SERVER_DEB" | sort -k3) >"$WORK/server-files.log" ||
    fail "the server package's files differ from the list (< wanted, > packaged)"
# Directories too: nothing writable by anyone but root.
for deb in "$GAME_DEB" "$SERVER_DEB"; do
    dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") {print; bad=1} END {exit bad}' \
        >"$WORK/dirs.log" || fail "$(basename "$deb"): a directory with unusual permissions"
done
echo "ok: both file lists as wanted (game: $(files "$GAME_DEB" | wc -l) files, server: $(files "$SERVER_DEB" | wc -l))"

# ---- Control fields and dependencies (found by dpkg-shlibdeps) ----
field() { dpkg-deb -f "$1" "$2"; }
# Whether the Depends list $1 names package $2 (with or without a version).
has_dep() { tr ',|' '\n\n' <<<"$1" | sed 's/^ *//; s/ .*//' | grep -qxF "$2"; }
for p in "$GAME_DEB:tiny-quellor:games" "$SERVER_DEB:quellor-scores:net"; do
    IFS=: read -r deb name section <<<"$p"
    [ "$(field "$deb" Package)" = "$name" ] || fail "$deb is not package $name"
    [ "$(field "$deb" Version)" = "$VERSION" ] || fail "$name: version $(field "$deb" Version), not $VERSION"
    [ "$(field "$deb" Architecture)" = "$ARCH" ] || fail "$name: architecture $(field "$deb" Architecture)"
    [ "$(field "$deb" Section)" = "$section" ] || fail "$name: section $(field "$deb" Section), not $section"
    [ -n "$(field "$deb" Maintainer)" ] || fail "$name: no maintainer"
done
deps_game=$(field "$GAME_DEB" Depends)
for lib in libc6 libstdc++6 libglfw3 libopenal1 liblodepng0 libstb0; do
    has_dep "$deps_game" "$lib" || fail "the game does not depend on $lib: $deps_game"
done
deps_server=$(field "$SERVER_DEB" Depends)
for lib in libc6 libstdc++6 libsqlite3-0 libpq5 libmicrohttpd12; do
    has_dep "$deps_server" "$lib" || fail "the server does not depend on $lib: $deps_server"
done
# A unit that runs as a user of its own: postinst makes it with adduser.
if [ -f "$UNIT_SRC" ] && grep -q "^User=" "$UNIT_SRC"; then
    has_dep "$deps_server" adduser || fail "the server makes its unit's user but does not depend on adduser"
fi
# The game must not drag the server's libraries in, nor the server the game's.
grep -qE "libpq|libsqlite" <<<"$deps_game" && fail "the game depends on a database library: $deps_game"
grep -qE "libglfw|libopenal" <<<"$deps_server" && fail "the server depends on a game library: $deps_server"
echo "ok: dependencies: game: $deps_game"
echo "ok: dependencies: server: $deps_server"

# ---- Maintainer scripts ----
controls() { dpkg-deb --ctrl-tarfile "$1" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' '; }
# The game needs none: dpkg's triggers refresh the menu and icon caches.
[ "$(controls "$GAME_DEB")" = "control md5sums " ] || fail "game control files: $(controls "$GAME_DEB")"
if [ -f "$UNIT_SRC" ]; then
    [ "$(controls "$SERVER_DEB")" = "control md5sums postinst postrm prerm " ] ||
        fail "server control files with a unit: $(controls "$SERVER_DEB")"
    dpkg-deb --fsys-tarfile "$SERVER_DEB" | tar -xO ./lib/systemd/system/quellor-scores.service |
        cmp -s - "$UNIT_SRC" || fail "the packaged unit differs from $UNIT_SRC"
    for s in postinst prerm postrm; do
        dpkg-deb --ctrl-tarfile "$SERVER_DEB" | tar -xO "./$s" >"$WORK/$s"
        sh -n "$WORK/$s" || fail "server $s is not valid sh"
    done
    echo "ok: the server package carries its unit and the scripts that register it"
else
    [ "$(controls "$SERVER_DEB")" = "control md5sums " ] ||
        fail "server control files without a unit: $(controls "$SERVER_DEB")"
    echo "ok: no unit in the tree: the server package has no maintainer scripts"
fi

# What the server's scripts do, run against recording stand-ins of the
# system's tools (the templates as configure fills them in for a unit that
# runs as user quellor-scores).
STUBS=$WORK/stubs
mkdir -p "$STUBS"
for t in deb-systemd-helper deb-systemd-invoke systemctl adduser; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n[ "$1 $2" != "--quiet was-enabled" ] || exit "${WAS_ENABLED:-1}"\n' \
        "$t" "$WORK/calls" >"$STUBS/$t"
done
printf '#!/bin/sh\nexit "${USER_EXISTS:-2}"\n' >"$STUBS/getent"
chmod +x "$STUBS"/*
for s in postinst prerm postrm; do
    sed -e 's/@UNIT@/quellor-scores.service/' -e 's/@UNIT_USER@/quellor-scores/' \
        "$SRC/packaging/server-$s.in" >"$WORK/tmpl-$s"
done
run_script() { : >"$WORK/calls"; env PATH="$STUBS:$PATH" "$@" sh "$WORK/tmpl-$SCRIPT" $ARGS >/dev/null 2>&1; }
SCRIPT=postinst ARGS=configure run_script || fail "postinst configure failed"
grep -qx "adduser --system --group --no-create-home --home /nonexistent quellor-scores" "$WORK/calls" ||
    fail "postinst did not make the unit's user"
grep -qx "deb-systemd-helper update-state quellor-scores.service" "$WORK/calls" ||
    fail "postinst did not record the unit for a first install"
grep -q "helper enable" "$WORK/calls" && fail "postinst enabled a unit the administrator had not"
SCRIPT=postinst ARGS="configure 0.9" run_script USER_EXISTS=0 WAS_ENABLED=0 || fail "postinst upgrade failed"
grep -q "adduser" "$WORK/calls" && fail "postinst made the user again"
grep -qx "deb-systemd-helper enable quellor-scores.service" "$WORK/calls" ||
    fail "postinst did not keep an enabled unit enabled"
SCRIPT=postrm ARGS=remove run_script || fail "postrm remove failed"
grep -qx "deb-systemd-helper mask quellor-scores.service" "$WORK/calls" || fail "postrm remove did not mask"
SCRIPT=postrm ARGS=purge run_script || fail "postrm purge failed"
grep -qx "deb-systemd-helper purge quellor-scores.service" "$WORK/calls" || fail "postrm purge did not purge"
SCRIPT=prerm ARGS=upgrade run_script || fail "prerm upgrade failed"
grep -q "stop" "$WORK/calls" && fail "prerm stopped the server for an upgrade"
echo "ok: server scripts: user made once, enable state kept, mask on remove, purge on purge"

# ---- The distribution's own checkers ----
lintian --fail-on error "$GAME_DEB" "$SERVER_DEB" \
    >"$WORK/lintian.log" 2>&1 || fail "lintian reports errors"
grep -q "^E:" "$WORK/lintian.log" && fail "lintian reports errors"
echo "ok: lintian: no errors ($(grep -c '^[WIPX]:' "$WORK/lintian.log") other notes)"

ROOT=$WORK/root
dpkg -x "$GAME_DEB" "$ROOT" || fail "dpkg -x failed"
(cd "$ROOT" && dpkg-deb --ctrl-tarfile "$GAME_DEB" | tar -xO ./md5sums | md5sum --quiet -c) \
    >"$WORK/md5.log" 2>&1 || fail "md5sums do not match the unpacked files"
desktop-file-validate "$ROOT/usr/share/applications/tiny-quellor.desktop" >"$WORK/desktop.log" 2>&1 ||
    fail "desktop-file-validate refuses the menu entry"
grep -qx 'Exec="/usr/games/tiny-quellor"' "$ROOT/usr/share/applications/tiny-quellor.desktop" ||
    fail "the menu entry does not start /usr/games/tiny-quellor"
grep -qF 'exec "/usr/lib/tiny-quellor/tiny-quellor"' "$ROOT/usr/games/tiny-quellor" ||
    fail "the launcher does not start /usr/lib/tiny-quellor/tiny-quellor"
appstreamcli validate --no-net \
    "$ROOT/usr/share/metainfo/io.github.tinyquellor.TinyQuellor.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
    fail "appstreamcli refuses the metainfo"
zcat "$ROOT/usr/share/man/man6/tiny-quellor.6.gz" | grep -q "local/share/tiny-quellor" ||
    fail "the manual page does not say where the player's files go"
for s in 16 32 48 64 128 256; do
    size=$(identify -format "%wx%h" "$ROOT/usr/share/icons/hicolor/${s}x${s}/apps/tiny-quellor.png" 2>/dev/null)
    [ "$size" = "${s}x${s}" ] || fail "the ${s} px icon is '$size'"
done
echo "ok: desktop-file-validate, appstreamcli validate, manual page, icons at 16 to 256 px"

# ---- The installed game, played by an ordinary player ----
if [ "$(id -u)" -eq 0 ]; then
    PLAYER=quellor-e2e
    if ! id -u "$PLAYER" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PLAYER" ||
            fail "cannot make the player account"
        MADE_USER=$PLAYER
    fi
    as_player() { setpriv --reuid="$PLAYER" --regid="$PLAYER" --init-groups "$@"; }
else
    PLAYER=$(id -un)
    as_player() { "$@"; }
fi
chmod -R a-w "$ROOT"  # as the packaged files are to a player: read-only

# A sanitizer build's options go with the player, its suppressions in a file
# the player can read.
SAN_ENV=()
for v in ASAN_OPTIONS UBSAN_OPTIONS; do [ -n "${!v:-}" ] && SAN_ENV+=("$v=${!v}"); done
if [ -n "${LSAN_OPTIONS:-}" ]; then
    lsan=$LSAN_OPTIONS
    supp=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"$lsan")
    if [ -n "$supp" ] && [ -f "$supp" ]; then
        cp "$supp" "$WORK/lsan.supp" && chmod 644 "$WORK/lsan.supp"
        lsan=${lsan//$supp/$WORK/lsan.supp}
    fi
    SAN_ENV+=("LSAN_OPTIONS=$lsan")
fi
GAME_DIR=$ROOT/usr/lib/tiny-quellor

# Starts the game at $1 as the player with home $2, log $3; waits for the
# window and the loader, holds F10 (a screenshot) and then F4 (quit).
play() {
    local game=$1 home=$2 log=$3
    as_player env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        ALSOFT_DRIVERS=null "${SAN_ENV[@]}" "$game" >"$WORK/$log.log" 2>&1 &
    PID=$!
    wait_window
    sleep 2  # the loader reads the data
    xdotool windowfocus --sync "$WID" 2>/dev/null
    xdotool keydown F10; sleep 0.15; xdotool keyup F10
    sleep 0.3
    xdotool keydown F4; sleep 0.15; xdotool keyup F4
    for _ in $(seq 1 200); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$PID" 2>/dev/null && fail "$log: the game did not quit on F4"
    wait "$PID"
    local rc=$?
    PID=
    [ "$rc" -eq 0 ] || fail "$log: the game exited with $rc"
    grep -q "Farewell happy gamer" "$WORK/$log.log" || fail "$log: no closing banner"
    grep -q "Error Writing File" "$WORK/$log.log" && fail "$log: a file could not be written"
    grep -qi "error opening\|OMGERRORZ\|missing" "$WORK/$log.log" && fail "$log: the game missed its data"
    return 0
}
# shellcheck source=tests/e2e/lib/window.bash
. "$SRC/tests/e2e/lib/window.bash"

user_id() { sed -n "s/.*User ID '\(.*\)'.*/\1/p" "$WORK/$1.log" | head -1; }
# The player's files in DIR: sizes of the settings and save file, a screenshot.
check_files() {
    local dir=$1 what=$2
    [ "$(stat -c %s "$dir/Settings.sav" 2>/dev/null)" = 4496 ] || fail "$what: no 4496-byte Settings.sav in $dir"
    [ "$(stat -c %s "$dir/Save_558_Tiny_Quellor.sav" 2>/dev/null)" = 90788 ] ||
        fail "$what: no 90788-byte save file in $dir"
    ls "$dir"/Screenshot_558_*.png >/dev/null 2>&1 || fail "$what: no screenshot in $dir"
    [ "$(stat -c %U "$dir/Settings.sav")" = "$PLAYER" ] || fail "$what: Settings.sav not owned by the player"
}

HOME1=$WORK/home-installed
mkdir "$HOME1" && chown "$PLAYER" "$HOME1"
find "$ROOT" -printf '%p %s %T@\n' | sort >"$WORK/root-before"
play "$GAME_DIR/tiny-quellor" "$HOME1" first
FILES=$HOME1/.local/share/tiny-quellor
grep -qx " *[0-9]*> Player files go to $FILES" "$WORK/first.log" || fail "the log does not say the files go to $FILES"
[ "$(grep -c "Player files go to" "$WORK/first.log")" = 1 ] || fail "the log says more than once where files go"
check_files "$FILES" "read-only install"
[ "$(stat -c %a "$FILES")" = 700 ] || fail "$FILES is mode $(stat -c %a "$FILES"), not 700"
[ "$(stat -c %U "$FILES")" = "$PLAYER" ] || fail "$FILES is not the player's"
grep -q "Reset User" "$WORK/first.log" || fail "a first start without files made no new user"
find "$ROOT" -printf '%p %s %T@\n' | sort >"$WORK/root-after"
diff "$WORK/root-before" "$WORK/root-after" >"$WORK/root-diff.log" || fail "the game changed its read-only folder"
echo "ok: installed read-only: settings, save and screenshot in $FILES (mode 700), the game folder untouched"

play "$GAME_DIR/tiny-quellor" "$HOME1" second
grep -q "Error Reading File" "$WORK/second.log" && fail "the second start did not find the player's files"
grep -q "Reset User\|Checksum Error" "$WORK/second.log" && fail "the second start did not accept the player's files"
[ -n "$(user_id first)" ] && [ "$(user_id first)" = "$(user_id second)" ] ||
    fail "the second start has user ID '$(user_id second)', the first had '$(user_id first)'"
echo "ok: a second start reads them back (same user ID '$(user_id second)')"

# ---- The same game in a folder the player owns: files beside it ----
OWN=$WORK/own-copy
cp -R "$GAME_DIR" "$OWN"
chmod -R u+w "$OWN"
chown -R "$PLAYER" "$OWN"
HOME2=$WORK/home-own
mkdir "$HOME2" && chown "$PLAYER" "$HOME2"
play "$OWN/tiny-quellor" "$HOME2" writable
grep -qx " *[0-9]*> Player files go to $OWN" "$WORK/writable.log" || fail "the log does not say the files go to $OWN"
check_files "$OWN" "writable folder"
[ -e "$HOME2/.local/share/tiny-quellor" ] && fail "a writable game folder still made ~/.local/share/tiny-quellor"
echo "ok: in a folder the player owns the files stay beside the game, as in a build"
