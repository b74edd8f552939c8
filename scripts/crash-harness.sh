#!/usr/bin/env bash
# The long run of the crash harness: scripts/crash-harness.sh [KILLS (500)] [SEED (2)]
# Builds the release flavour, then kills the autoplay KILLS times (see README).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" release
exec "$root/build/bin/slotgame-crash" --kills "${1:-500}" --seed "${2:-2}"
