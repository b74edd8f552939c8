#!/usr/bin/env bash
# Sets up, builds and starts a program of the game: scripts/run.sh [program] [arguments...]
# With no program it starts the game itself.
# scripts/run.sh --web [PORT] builds the web version instead, serves it on
# 127.0.0.1 (port 8080 by default; 0 picks a free one) and opens it in the
# desktop's browser when there is one; Ctrl+C stops the server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--web" ]; then
  port="${2:-8080}"
  if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -gt 65535 ] || [ $# -gt 2 ]; then
    echo "run: use scripts/run.sh --web [PORT] (PORT from 0 to 65535)" >&2
    exit 2
  fi
  "$root/scripts/build-web.sh"
  # The address is known once the server listens (it prints "serving DIR at URL").
  "$root/scripts/serve-web.sh" "$port" | while IFS= read -r line; do
    echo "$line"
    case "$line" in
      "serving "*" at http"*)
        url="${line##* at }"
        url="${url%% *}"
        echo "run: open $url in a browser to play"
        # A browser that does not open is no failure: the address is printed above.
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null 2>&1; then
          (xdg-open "$url" >/dev/null 2>&1 || echo "run: no browser opened; open $url yourself" >&2) &
        fi
        ;;
    esac
  done
  exit 0
fi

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
