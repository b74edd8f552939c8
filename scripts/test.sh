#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer
# build, then the .deb and its checks (scripts/deb.sh: files, lintian), then 20 s of
# each fuzz target (scripts/fuzz.sh, a clang build), then the web build
# (scripts/build-web.sh, its libraries from the cache, built meanwhile in the
# background when missing) played in headless chromium: one tab, and two tabs
# on one save, both tests at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="${SLOTGAME_JOBS:-$(nproc)}"

# The web build's libraries (scripts/web-deps.sh: minutes on a fresh machine,
# much of it one configure check at a time) build in the background from here,
# beside the builds and tests, in a session of their own (killed with the script).
# Nothing to do once they are in the cache. The web step waits for them.
deps_log="$(mktemp)"
setsid -w env SLOTGAME_JOBS="$jobs" "$root/scripts/web-deps.sh" >"$deps_log" 2>&1 & deps_pid=$!
trap 'kill -- -"$deps_pid" 2>/dev/null || true; rm -f "$deps_log"' EXIT
for flavour in release sanitize; do
  echo "== $flavour build"
  "$root/scripts/build.sh" "$flavour"
  dir="$root/build"; [ "$flavour" = sanitize ] && dir="$root/build-sanitize"
  echo "== $flavour tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
done
echo "== Debian package (cpack -G DEB): its files, dependencies, changelog, menu entry, AppStream data and lintian"
"$root/scripts/deb.sh" "$root/build"
echo "== fuzz targets (20 s each, all at once)"
"$root/scripts/fuzz.sh" 20
echo "== web build and the browser test"
if ! wait "$deps_pid"; then
  cat "$deps_log" >&2
  echo "test: building the web libraries failed (scripts/web-deps.sh, its output above)" >&2
  exit 1
fi
grep -v '^/' "$deps_log" || true
"$root/scripts/build-web.sh"
# The two browser tests at once (each its own browser, profile and port, so its own
# storage); much of each is waiting on the page, so together they take little more
# than the longer one. Their lines are told apart by "web:" and "tabs:".
node "$root/web/browser-test.mjs" --dir "$root/build-web" & one=$!
node "$root/web/tabs-test.mjs" --dir "$root/build-web" & two=$!
failed=0
wait "$one" || failed=1
wait "$two" || failed=1
if [ "$failed" != 0 ]; then
  echo "test: a browser test failed (its lines above)" >&2
  exit 1
fi
