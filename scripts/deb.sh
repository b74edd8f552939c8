#!/usr/bin/env bash
# Makes the Debian package from the release build (cpack -G DEB) and checks
# what it holds: scripts/deb.sh [BUILD_DIR]. Prints the .deb's path last.
# Checked: the file list (the program in /usr/games, nothing outside /usr, no
# build leftovers), the dependencies dpkg-shlibdeps found, the changelog's
# version against the package's, the packed menu entry and AppStream data
# (desktop-file-validate, appstreamcli), and lintian's verdict: no error and no
# warning (lintian is installed by scripts/setup.sh; without it that check is
# skipped with a line saying so).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
(cd "$build" && rm -f slotgame_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$build"/slotgame_*.deb)"
listing="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#')"
app_id="$(sed -n 's/^SLOTGAME_APP_ID:STRING=//p' "$build/CMakeCache.txt")"
expected=(
  /usr/games/slotgame
  /usr/share/slotgame/assets/main/font1.fnt
  /usr/share/slotgame/assets/main/gameui0.plist
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  /usr/share/man/man6/slotgame.6.gz
  /usr/share/doc/slotgame/copyright
  /usr/share/doc/slotgame/changelog.gz
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/slotgame.png")
done
status=0
for file in "${expected[@]}"; do
  grep -qx "$file" <<<"$listing" || { echo "deb: $file is missing from $deb" >&2; status=1; }
done
# Nothing outside /usr, no program left in /usr/bin, and no build leftovers.
if grep -v '^/usr' <<<"$listing" | grep -v '^/$' | grep -q .; then
  echo "deb: files outside /usr:" >&2; grep -v '^/usr' <<<"$listing" | grep -v '^/$' >&2; status=1
fi
if grep -q '^/usr/bin/' <<<"$listing"; then echo "deb: programs in /usr/bin (Debian keeps games in /usr/games)" >&2; status=1; fi
if grep -qE '\.stamp$|contact-sheet' <<<"$listing"; then echo "deb: build leftovers packed" >&2; status=1; fi
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0; do
  grep -q "$lib" <<<"$depends" || { echo "deb: does not depend on $lib ($depends)" >&2; status=1; }
done

# The packed files themselves.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
version="$(dpkg-deb -f "$deb" Version)"
logged="$(gzip -dc "$unpacked/usr/share/doc/slotgame/changelog.gz" | dpkg-parsechangelog -l- -S Version 2>&1 || true)"
if [ "$logged" != "$version" ]; then
  echo "deb: the changelog's latest entry is $logged, the package is $version (dist/linux/changelog)" >&2; status=1
fi
if ! out="$(desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop" 2>&1)" || [ -n "$out" ]; then
  echo "deb: desktop-file-validate: $out" >&2; status=1
fi
if ! out="$(appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" 2>&1)"; then
  echo "deb: appstreamcli validate: $out" >&2; status=1
fi
if command -v lintian >/dev/null 2>&1; then
  if ! out="$(lintian --fail-on error,warning "$deb" 2>&1)"; then
    echo "deb: lintian:" >&2; echo "$out" >&2; status=1
  fi
else
  echo "deb: lintian is not installed: its check was skipped (scripts/setup.sh installs it)" >&2
fi
[ $status -eq 0 ] && echo "$deb"
exit $status
