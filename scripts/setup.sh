#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, when missing;
# for the web build also the deb-src entry (its libraries are built from Debian's
# source packages) and the browser test's npm package (web/node_modules, from
# web/package-lock.json).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  build-essential cmake pkg-config ninja-build ccache
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev zlib1g-dev libpugixml-dev
  libfreetype-dev libcairo2-dev libvorbis-dev libogg-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libopenmpi-dev openmpi-bin
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-lobster fonts-bebas-neue fonts-lato
  dpkg-dev file desktop-file-utils appstream lintian
  emscripten chromium nodejs npm tcl sqlite3
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
need_update=0

# A deb-src entry mirroring each deb one (apt-get source needs it).
if ! grep -Eqs '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  src_entry=/etc/apt/sources.list.d/slotgame-deb-src.sources
  entry="$( { for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] || continue; awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[^\n]*deb( |$|\n)/ && /URIs:[^\n]*debian/ {sub(/Types:[^\n]*/,"Types: deb-src"); print}' "$f"; done
              if [ -f /etc/apt/sources.list ]; then sed -n 's/^deb \(\[[^]]*\] \)\?\(.*debian.*\)/deb-src \1\2/p' /etc/apt/sources.list; fi; } )"
  if [ -n "$entry" ]; then
    echo "setup: adding the deb-src entry $src_entry"
    printf '%s\n' "$entry" | "${sudo_cmd[@]}" tee "$src_entry" >/dev/null
    need_update=1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  # The machine may carry another node build; any node and npm will do.
  case "$p" in nodejs|npm) command -v "${p/nodejs/node}" >/dev/null && continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The browser test's playwright-core, pinned by web/package-lock.json.
if [ ! -f "$root/web/node_modules/playwright-core/package.json" ] ||
   [ "$root/web/package-lock.json" -nt "$root/web/node_modules/.package-lock.json" ]; then
  echo "setup: npm ci in web/"
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
