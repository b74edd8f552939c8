#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer
# build, then the .deb's build and file list (scripts/deb.sh), then 20 s of
# each fuzz target (scripts/fuzz.sh, a clang build), then the web build
# (scripts/build-web.sh, its libraries from the cache) played in headless chromium,
# one tab and then two tabs on one save.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="${SLOTGAME_JOBS:-$(nproc)}"
for flavour in release sanitize; do
  echo "== $flavour build"
  "$root/scripts/build.sh" "$flavour"
  dir="$root/build"; [ "$flavour" = sanitize ] && dir="$root/build-sanitize"
  echo "== $flavour tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
done
echo "== Debian package (cpack -G DEB) and its file list"
"$root/scripts/deb.sh" "$root/build"
echo "== fuzz targets (20 s each, all at once)"
"$root/scripts/fuzz.sh" 20
echo "== web build and the browser test"
"$root/scripts/build-web.sh"
node "$root/web/browser-test.mjs" --dir "$root/build-web"
node "$root/web/tabs-test.mjs" --dir "$root/build-web"
