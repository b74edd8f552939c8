#!/usr/bin/env bash
# Sets up, builds and starts a program of the game: scripts/run.sh [program] [arguments...]
# With no program it starts the game itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
program="${1:-slotgame}"
[ $# -gt 0 ] && shift
# The build's own program, never the copy the .deb check staged under _CPack_Packages.
exe="$root/build/bin/$program"
if [ ! -x "$exe" ]; then
  exe="$(find "$root/build" -path "$root/build/_CPack_Packages" -prune -o -type f -name "$program" -perm -u+x -print | head -n 1)"
fi
if [ -z "$exe" ]; then
  echo "run: no program named $program was built" >&2
  exit 2
fi
exec "$exe" "$@"
