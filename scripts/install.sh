#!/usr/bin/env bash
# make install and make uninstall: Tiny Quellor like a desktop game, into a
# prefix of the player's choice.
#   scripts/install.sh install   PREFIX BUILD_DIR
#   scripts/install.sh uninstall PREFIX
#
# The files and where they go are CMake's install rules (component game,
# packaging/CMakeLists.txt): the game and its data in PREFIX/lib/tiny-quellor,
# a launcher PREFIX/bin/tiny-quellor, the menu entry, icons, metainfo and the
# manual page. This script runs them, keeps their list beside the game so
# that uninstall removes exactly those files, and never touches the player's
# files: settings, saves and screenshots, beside the game when its folder is
# writable, in ~/.local/share/tiny-quellor otherwise.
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
list=$game_dir/.installed-files
marker="# Tiny Quellor launcher"

# The game's own folders, deepest first, removed when left empty.
remove_empty_game_dirs() {
  if [[ -d "$game_dir/Data" ]]; then
    find "$game_dir/Data" -depth -type d -empty -delete 2>/dev/null || true
  fi
  rmdir "$prefix/share/doc/tiny-quellor" 2>/dev/null || true
}

case $action in
install)
  build=$(realpath "${3:?usage: $0 install PREFIX BUILD_DIR}")
  for f in "$build/tiny-quellor" "$build/Data/558" "$build/cmake_install.cmake"; do
    [[ -e "$f" ]] || { echo "install: $f is missing: build first (make build)" >&2; exit 1; }
  done
  # The data is replaced whole, so nothing of an older version stays behind;
  # the player's files beside it are not touched.
  rm -rf "$game_dir/Data/558"
  rm -f "$build/install_manifest_game.txt"
  cmake --install "$build" --prefix "$prefix" --component game >"$build/install.log" ||
    { cat "$build/install.log" >&2; exit 1; }
  cp "$build/install_manifest_game.txt" "$list"
  echo "Installed Tiny Quellor in $game_dir"
  echo "  start it with: $launcher"
  case ":$PATH:" in *":$prefix/bin:"*) ;; *) echo "  ($prefix/bin is not on your PATH)";; esac
  ;;
uninstall)
  if [[ -f "$list" ]]; then
    while IFS= read -r f || [[ -n "$f" ]]; do  # the list ends without a line feed
      [[ -n "$f" ]] || continue
      case $f in "$prefix"/*) ;; *) continue;; esac  # only what went into this prefix
      # The launcher only when it is ours, never some other program of that name.
      if [[ "$f" == "$launcher" ]] && ! grep -qF "$marker" "$f" 2>/dev/null; then continue; fi
      rm -f "$f"
    done <"$list"
    rm -f "$list"
  elif [[ -e "$game_dir/tiny-quellor" ]]; then
    # Installed before the list was kept: the files that install made.
    if [[ -f "$launcher" ]] && grep -qF "$marker" "$launcher"; then rm -f "$launcher"; fi
    rm -f "$prefix/share/applications/tiny-quellor.desktop" \
          "$prefix/share/icons/hicolor/256x256/apps/tiny-quellor.png" "$game_dir/tiny-quellor"
    rm -rf "$game_dir/Data/558"
  fi
  remove_empty_game_dirs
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
