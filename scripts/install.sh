#!/usr/bin/env bash
# Builds the game and installs it like any Linux game: scripts/install.sh [PREFIX]
# (default /usr/local; the program, its assets under share/slotgame/, the menu
# entry, the icons and the AppStream data). Uses sudo when the prefix is not writable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${1:-/usr/local}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
sudo_cmd=()
mkdir -p "$prefix" 2>/dev/null || true
if [ ! -w "$prefix" ] && [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" cmake --install "$root/build" --prefix "$prefix" --strip
# Let the desktop see the new entry and icon at once (both are optional tools).
if command -v update-desktop-database >/dev/null 2>&1; then
  "${sudo_cmd[@]}" update-desktop-database -q "$prefix/share/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1; then
  "${sudo_cmd[@]}" gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
fi
echo "installed: $prefix/bin/slotgame"
