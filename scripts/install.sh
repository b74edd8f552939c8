#!/usr/bin/env bash
# Installs the game like any Linux game, or takes it away again:
#   scripts/install.sh [PREFIX]               build, then install into PREFIX (default /usr/local)
#   scripts/install.sh --no-build [PREFIX]    install the build that is there (SLOTGAME_BUILD_DIR, default build/)
#   scripts/install.sh --uninstall [PREFIX]   remove what an install put into PREFIX
# An install puts the program, its assets under share/slotgame/, the menu entry,
# the icons, the AppStream data, the manual page and the copyright file into
# PREFIX, and writes share/slotgame/install-manifest.txt: the files it put
# there, the folders it had to make and the desktop caches it started. An
# uninstall removes exactly those and leaves the rest, above all the player's
# save (with PREFIX ~/.local that is ~/.local/share/slotgame/settings.sqlite,
# in the same folder as the assets). Installing again first takes the earlier
# install away. Uses sudo when PREFIX is not writable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=install
case "${1:-}" in
  --uninstall) mode=uninstall; shift ;;
  --no-build) mode=no-build; shift ;;
  -*) echo "usage: scripts/install.sh [--no-build|--uninstall] [PREFIX]" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "usage: scripts/install.sh [--no-build|--uninstall] [PREFIX]" >&2; exit 2; }
prefix="$(realpath -m "${1:-/usr/local}")"
build="${SLOTGAME_BUILD_DIR:-$root/build}"
manifest="$prefix/share/slotgame/install-manifest.txt"

sudo_cmd=()
writable() { local dir="$1"; while [ ! -e "$dir" ]; do dir="$(dirname "$dir")"; done; [ -w "$dir" ]; }
if ! writable "$prefix" && [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
as_owner() { "${sudo_cmd[@]}" "$@"; }

# The desktop's caches of menu entries and icons (both tools optional). An
# uninstall refreshes only the caches that are still there: those that were
# there before the install (one the install started is taken away with it).
refresh_caches() {
  local when="$1"
  if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$prefix/share/applications" ] &&
     { [ "$when" = install ] || [ -e "${caches[0]}" ]; }; then
    as_owner update-desktop-database -q "$prefix/share/applications" || true
  fi
  if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -d "$prefix/share/icons/hicolor" ] &&
     { [ "$when" = install ] || [ -e "${caches[1]}" ]; }; then
    as_owner gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
  fi
}
caches=("$prefix/share/applications/mimeinfo.cache" "$prefix/share/icons/hicolor/icon-theme.cache")

uninstall() {
  if [ ! -f "$manifest" ]; then
    echo "install: no slotgame was installed into $prefix by this script ($manifest is missing)" >&2
    return 1
  fi
  local kind path created=()
  while read -r kind path; do
    case "$kind" in
      f|c) as_owner rm -f -- "$path" ;;
      d) created+=("$path") ;;
    esac
  done <"$manifest"
  as_owner rm -f -- "$manifest"
  refresh_caches uninstall
  # The folders it made, deepest first, when nothing else is in them now
  # (a folder that holds the player's save stays).
  if [ ${#created[@]} -gt 0 ]; then
    printf '%s\n' "${created[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
      while read -r path; do as_owner rmdir -- "$path" 2>/dev/null || true; done
  fi
  echo "uninstalled: $prefix/bin/slotgame"
}

if [ "$mode" = uninstall ]; then
  uninstall
  exit
fi

if [ "$mode" = install ]; then
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh" release
fi
[ -f "$build/cmake_install.cmake" ] || { echo "install: no build in $build" >&2; exit 1; }
[ -f "$manifest" ] && uninstall >/dev/null

# What the install will put where: installed into a scratch folder first.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
list="$stage/manifest"
(cd "$stage$prefix" && find . -mindepth 1 -type d | sed 's#^\./##') | while read -r dir; do
  [ -d "$prefix/$dir" ] || echo "d $prefix/$dir"
done >"$list"
missing="$prefix"
while [ ! -d "$missing" ]; do echo "d $missing" >>"$list"; missing="$(dirname "$missing")"; done
(cd "$stage$prefix" && find . \( -type f -o -type l \) | sed 's#^\./##') | while read -r file; do
  echo "f $prefix/$file"
done >>"$list"
missing_caches=()
for cache in "${caches[@]}"; do [ -e "$cache" ] || missing_caches+=("$cache"); done

as_owner mkdir -p "$prefix"
as_owner cmake --install "$build" --prefix "$prefix" --strip >/dev/null
refresh_caches install
for cache in "${missing_caches[@]}"; do [ -e "$cache" ] && echo "c $cache" >>"$list"; done
as_owner cp "$list" "$manifest"
as_owner chmod 0644 "$manifest"
echo "installed: $prefix/bin/slotgame"
