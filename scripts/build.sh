#!/usr/bin/env bash
# Configures and builds one flavour of the game: scripts/build.sh [release|sanitize]
# SLOTGAME_JOBS limits the parallel jobs (default: every core). The build is a
# unity build (a few sources compiled as one file: a clean build takes about
# half the time); SLOTGAME_UNITY=OFF compiles every file on its own. The tests,
# and everything in the sanitizer build, get line tables only (-g1: backtraces
# keep file and line); SLOTGAME_LINE_TABLES=OFF gives them the full debug info.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"
case "$flavour" in
  release)  dir="$root/build";          extra=() ;;
  sanitize) dir="$root/build-sanitize"; extra=(-DSLOTGAME_SANITIZE=ON -DSLOTGAME_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "usage: scripts/build.sh [release|sanitize]" >&2; exit 2 ;;
esac
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir" -G Ninja -DSLOTGAME_WERROR=ON -DCMAKE_UNITY_BUILD="${SLOTGAME_UNITY:-ON}" \
  -DSLOTGAME_LINE_TABLES="${SLOTGAME_LINE_TABLES:-ON}" \
  "${launcher[@]}" "${extra[@]}" >/dev/null
cmake --build "$dir" --parallel "${SLOTGAME_JOBS:-$(nproc)}"
