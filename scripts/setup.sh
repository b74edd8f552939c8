#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev zlib1g-dev libpugixml-dev
  libfreetype-dev libcairo2-dev libvorbis-dev libogg-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libopenmpi-dev openmpi-bin
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-lobster fonts-bebas-neue fonts-lato
  dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
