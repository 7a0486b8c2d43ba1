#!/usr/bin/env bash
# Installs Tiny Quellor like a desktop game, or removes it again.
#   scripts/install.sh install   PREFIX BUILD_DIR
#   scripts/install.sh uninstall PREFIX
#
# The game finds its data and writes its files (settings, saves,
# screenshots) beside its own executable, so it goes into a folder of its
# own with its data:
#   PREFIX/lib/tiny-quellor/tiny-quellor and PREFIX/lib/tiny-quellor/Data/558
# plus a launcher on the PATH that starts it by that full path
# (PREFIX/bin/tiny-quellor), a desktop entry and an icon. Uninstalling
# removes exactly these and never the player's files in the game's folder.
set -euo pipefail

action=${1:-}
prefix=${2:-}
if [[ -z "$action" || -z "$prefix" ]]; then
  echo "usage: $0 install PREFIX BUILD_DIR | uninstall PREFIX" >&2
  exit 2
fi
prefix=$(realpath -m "$prefix")
game_dir=$prefix/lib/tiny-quellor
launcher=$prefix/bin/tiny-quellor
desktop=$prefix/share/applications/tiny-quellor.desktop
icon=$prefix/share/icons/hicolor/256x256/apps/tiny-quellor.png
marker="# Tiny Quellor launcher"

case $action in
install)
  build=$(realpath "${3:?usage: $0 install PREFIX BUILD_DIR}")
  for f in "$build/tiny-quellor" "$build/quellor-assetgen" "$build/Data/558"; do
    [[ -e "$f" ]] || { echo "install: $f is missing: build first (make build)" >&2; exit 1; }
  done
  mkdir -p "$game_dir" "$(dirname "$launcher")" "$(dirname "$desktop")" "$(dirname "$icon")"
  # The data is replaced whole, so nothing of an older version stays behind;
  # the player's files beside it are not touched.
  rm -rf "$game_dir/Data/558"
  mkdir -p "$game_dir/Data"
  cp -R "$build/Data/558" "$game_dir/Data/558"
  install -m 0755 "$build/tiny-quellor" "$game_dir/tiny-quellor"

  # By full path: the game takes its folder from the path it was started by.
  cat >"$launcher.tmp" <<LAUNCH
#!/bin/sh
$marker: starts the game from its own folder, where it keeps its data,
# settings, saves and screenshots.
exec "$game_dir/tiny-quellor" "\$@"
LAUNCH
  chmod 0755 "$launcher.tmp"
  mv -f "$launcher.tmp" "$launcher"

  "$build/quellor-assetgen" --icon "$icon"

  cat >"$desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tiny Quellor
GenericName=Platform Game
Comment=Hop over the gaps and reach the door before the clock runs out
Exec="$launcher"
Icon=tiny-quellor
Terminal=false
Categories=Game;ArcadeGame;
DESKTOP
  echo "Installed Tiny Quellor in $game_dir"
  echo "  start it with: $launcher"
  case ":$PATH:" in *":$prefix/bin:"*) ;; *) echo "  ($prefix/bin is not on your PATH)";; esac
  ;;
uninstall)
  # The launcher only when it is ours, never some other program of that name.
  if [[ -f "$launcher" ]] && grep -qF "$marker" "$launcher"; then rm -f "$launcher"; fi
  rm -f "$desktop" "$icon" "$game_dir/tiny-quellor"
  rm -rf "$game_dir/Data/558"
  rmdir "$game_dir/Data" 2>/dev/null || true
  # The folder goes only when the player left nothing in it.
  if rmdir "$game_dir" 2>/dev/null; then
    echo "Removed Tiny Quellor from $prefix"
  elif [[ -d "$game_dir" ]]; then
    echo "Removed Tiny Quellor from $prefix; your settings, saves and screenshots stay in $game_dir"
  fi
  ;;
*)
  echo "usage: $0 install PREFIX BUILD_DIR | uninstall PREFIX" >&2
  exit 2
  ;;
esac
