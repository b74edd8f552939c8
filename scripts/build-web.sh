#!/usr/bin/env bash
# Builds the game for the web browser into build-web/: slotgame.js, slotgame.wasm,
# slotgame.data (the art, sounds and fonts) and index.html. Serve it with
# scripts/serve-web.sh.
#
#  1. installs what it needs (scripts/setup.sh: emscripten, the deb-src entry, ...);
#  2. builds the libraries from Debian's source packages once, into a cache
#     outside the tree (scripts/web-deps.sh, ~/.cache/slotgame-web/<key>);
#  3. builds the desktop build's `assets` target (the asset generator is a
#     desktop program) in build/;
#  4. configures build-web/ with cmake/WebToolchain.cmake and builds the game.
# SLOTGAME_JOBS limits the parallel jobs (default 4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${SLOTGAME_JOBS:-4}"
out="$root/build-web"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Compiles name files by absolute path: relative to the checkout, ccache finds
# them again from another clone (CI's) too.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

"$root/scripts/setup.sh"
deps="$(SLOTGAME_JOBS="$jobs" "$root/scripts/web-deps.sh")"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# The art comes from the desktop build (configured as scripts/build.sh does).
desktop="$root/build"
if [ ! -f "$desktop/build.ninja" ]; then
  cmake -S "$root" -B "$desktop" -G Ninja -DSLOTGAME_WERROR=ON -DCMAKE_UNITY_BUILD="${SLOTGAME_UNITY:-ON}" \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$desktop" --target assets --parallel "$jobs"
icon="$(ls "$desktop"/assets-icons/64x64/apps/*.png 2>/dev/null | head -1 || true)"

# A unity build as scripts/build.sh makes (SLOTGAME_UNITY=OFF: every file on its own).
unity="${SLOTGAME_UNITY:-ON}"
if [ ! -f "$out/build.ninja" ] || ! grep -q "^SLOTGAME_WEB_DEPS:.*=$deps\$" "$out/CMakeCache.txt" ||
   ! grep -q "^CMAKE_UNITY_BUILD:.*=$unity\$" "$out/CMakeCache.txt"; then
  rm -rf "$out"
  cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WebToolchain.cmake" -DSLOTGAME_WEB_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release -DSLOTGAME_WERROR=ON -DBUILD_TESTING=OFF -DSLOTGAME_BUILD_BENCHMARKS=OFF \
    -DCMAKE_UNITY_BUILD="$unity" \
    -DSLOTGAME_WEB_ASSETS="$desktop/assets/main" -DSLOTGAME_WEB_ICON="$icon" "${launcher[@]}" >/dev/null
fi
cmake --build "$out" --target slotgame web_page --parallel "$jobs"

echo "build-web: $out"
for f in slotgame.wasm slotgame.js slotgame.data index.html; do
  printf '  %-14s %6s KiB (%s KiB gzipped)\n' "$f" "$(( $(stat -c %s "$out/$f") / 1024 ))" \
    "$(( $(gzip -9c "$out/$f" | wc -c) / 1024 ))"
done
