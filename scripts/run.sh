#!/usr/bin/env bash
# Sets up, builds and starts a program of the game: scripts/run.sh [program] [arguments...]
# With no program it starts the game itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
program="${1:-slotgame}"
[ $# -gt 0 ] && shift
exe="$(find "$root/build" -type f -name "$program" -perm -u+x | head -n 1)"
if [ -z "$exe" ]; then
  echo "run: no program named $program was built" >&2
  exit 2
fi
exec "$exe" "$@"
