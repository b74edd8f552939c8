#!/usr/bin/env bash
# Serves the web build (build-web/, made by scripts/build-web.sh) on 127.0.0.1
# for trying it in a browser: scripts/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec node "$root/web/serve.mjs" "$root/build-web" "${1:-8080}"
