#!/usr/bin/env bash
# Makes the Debian package from the release build (cpack -G DEB) and checks
# what it holds: scripts/deb.sh [BUILD_DIR]. Prints the .deb's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
(cd "$build" && rm -f slotgame_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$build"/slotgame_*.deb)"
listing="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#')"
app_id="$(sed -n 's/^SLOTGAME_APP_ID:STRING=//p' "$build/CMakeCache.txt")"
expected=(
  /usr/bin/slotgame
  /usr/share/slotgame/assets/main/font1.fnt
  /usr/share/slotgame/assets/main/gameui0.plist
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/slotgame.png")
done
status=0
for file in "${expected[@]}"; do
  grep -qx "$file" <<<"$listing" || { echo "deb: $file is missing from $deb" >&2; status=1; }
done
# Nothing outside /usr, and no build leftovers.
if grep -v '^/usr' <<<"$listing" | grep -v '^/$' | grep -q .; then
  echo "deb: files outside /usr:" >&2; grep -v '^/usr' <<<"$listing" | grep -v '^/$' >&2; status=1
fi
if grep -qE '\.stamp$|contact-sheet' <<<"$listing"; then echo "deb: build leftovers packed" >&2; status=1; fi
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0; do
  grep -q "$lib" <<<"$depends" || { echo "deb: does not depend on $lib ($depends)" >&2; status=1; }
done
[ $status -eq 0 ] && echo "$deb"
exit $status
