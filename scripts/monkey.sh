#!/usr/bin/env bash
# The long monkey run: scripts/monkey.sh [EVENTS] [SEED] (default 100000 events, seed 1),
# in the sanitizer build (built first), so any memory or undefined-behaviour fault ends it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
events="${1:-100000}"
seed="${2:-1}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" sanitize
ASAN_OPTIONS=detect_leaks=1 bash "$root/tests/tools/monkey/run-monkey.sh" "$root/build-sanitize/bin/slotgame" "$events" "$seed"
