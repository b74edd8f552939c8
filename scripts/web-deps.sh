#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_image, SDL2_mixer, zlib,
# pugixml, SQLite) with emscripten from Debian's source packages, once, into a
# cache folder outside the build tree:
#   ${SLOTGAME_WEB_CACHE:-~/.cache/slotgame-web}/<key>/{include,lib,lib/pkgconfig}
# The key names emcc's version and a hash of the pinned source versions and of
# this recipe, so a change to either builds a fresh folder. Prints the folder.
#
#   scripts/web-deps.sh          build when missing, print the folder
#   scripts/web-deps.sh --path   only print the folder the current key names
#
# emscripten's own ports download at build time and cannot be used here; every
# library is linked by full path from this folder. SLOTGAME_JOBS limits the
# parallel jobs (default 4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${SLOTGAME_JOBS:-4}"

# The source packages, pinned to the main archive's versions (a security
# update's source may be missing from the archive, and a pin keeps the key stable).
sources=(
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-image=2.6.3+dfsg-1"
  "libsdl2-mixer=2.6.2+dfsg-2"
  "zlib=1:1.2.13.dfsg-1"
  "pugixml=1.13-0.2"
  "sqlite3=3.40.1-2+deb12u2"
)

cache_root="${SLOTGAME_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slotgame-web}"
emver="$(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
[ -n "$emver" ] || { echo "web-deps: emcc not found (scripts/setup.sh installs emscripten)" >&2; exit 1; }
recipe_hash="$( { printf '%s\n' "${sources[@]}"; cat "$0" "$root/scripts/web-node.sh" "$root/scripts/web-sdl2-checks.cmake"; } |
  sha256sum | cut -c1-12)"
key="em${emver}-${recipe_hash}"
prefix="$cache_root/$key"

if [ "${1:-}" = "--path" ]; then echo "$prefix"; exit 0; fi
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

log() { echo "web-deps: $*" >&2; }
log "building the libraries into $prefix (a few minutes, once)"
start=$SECONDS
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emulator="$root/scripts/web-node.sh"

# 1. The source packages, downloaded once into the cache (apt, from the deb-src entry).
srcdir="$cache_root/sources"
mkdir -p "$srcdir"
for s in "${sources[@]}"; do
  name="${s%%=*}"; ver="${s#*=}"; ver="${ver#*:}"
  if [ ! -f "$srcdir/${name}_${ver}.dsc" ]; then
    log "apt-get source $s"
    (cd "$srcdir" && apt-get source --download-only -qq "$s" >/dev/null 2>"$srcdir/$name.err") || {
      cat "$srcdir/$name.err" >&2
      log "could not fetch $s: is the deb-src entry there? (scripts/setup.sh writes it)"; exit 1; }
  fi
done

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib/pkgconfig"
unpack() { # unpack NAME -> prints the unpacked folder
  local name="$1" dsc
  dsc="$(ls "$srcdir/${name}"_*.dsc | head -1)"
  (cd "$work" && dpkg-source -x -q "$dsc" "$work/$name" >/dev/null 2>&1) || { log "dpkg-source -x $dsc failed"; exit 1; }
  echo "$work/$name"
}

cmake_dep() { # cmake_dep SRC BUILD [options...]
  local src="$1" bld="$2"; shift 2
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DBUILD_SHARED_LIBS=OFF "$@"
}

build_sdl2() {
  local src preload=(); src="$(unpack libsdl2)"
  # The answers of SDL2's configure checks, recorded for this source and emcc (see the file).
  if [ "$emver" = 3.1.6 ] && printf '%s\n' "${sources[@]}" | grep -qx 'libsdl2=2.26.5+dfsg-1'; then
    preload=(-C "$root/scripts/web-sdl2-checks.cmake")
  fi
  cmake_dep "$src" "$work/sdl2-build" "${preload[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build "$work/sdl2-build" --parallel "$1"
  cmake --install "$work/sdl2-build"
}

build_sdl2_image() {
  local src; src="$(unpack libsdl2-image)"
  cmake_dep "$src" "$work/image-build" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF
  cmake --build "$work/image-build" --parallel "$1"
  cmake --install "$work/image-build"
  write_pc SDL2_image "SDL_image" 2.6.3 "sdl2" "-lSDL2_image"
}

build_sdl2_mixer() {
  local src; src="$(unpack libsdl2-mixer)"
  cmake_dep "$src" "$work/mixer-build" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
  cmake --build "$work/mixer-build" --parallel "$1"
  cmake --install "$work/mixer-build"
  write_pc SDL2_mixer "SDL_mixer" 2.6.2 "sdl2" "-lSDL2_mixer"
}

build_zlib() {
  local src; src="$(unpack zlib)"
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$1" libz.a && emmake make install)
}

build_pugixml() {
  local src; src="$(unpack pugixml)"
  cmake_dep "$src" "$work/pugixml-build" -DPUGIXML_BUILD_TESTS=OFF
  cmake --build "$work/pugixml-build" --parallel "$1"
  cmake --install "$work/pugixml-build"
}

build_sqlite() {
  # Debian ships the full source tree, not the single-file amalgamation: make
  # sqlite3.c with the host compiler, then compile that one file with emcc.
  local src; src="$(unpack sqlite3)"
  mkdir -p "$work/sqlite-host"
  (cd "$work/sqlite-host" && "$src/configure" --disable-tcl >/dev/null && make -j"$1" sqlite3.c >/dev/null)
  (cd "$work/sqlite-host" && emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -c sqlite3.c -o sqlite3.o && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)
  cp "$work/sqlite-host/sqlite3.h" "$work/sqlite-host/sqlite3ext.h" "$prefix/include/"
  write_pc sqlite3 "SQLite" 3.40.1 "" "-lsqlite3"
}

write_pc() { # write_pc NAME DESCRIPTION VERSION REQUIRES LIBS (static libraries install none)
  [ -f "$prefix/lib/pkgconfig/$1.pc" ] && return 0
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2 (static, emscripten)
Version: $3
Requires: $4
Libs: -L\${libdir} $5
Cflags: -I\${includedir} -I\${includedir}/SDL2
EOF
}

run_logged() { # run_logged NAME FUNCTION JOBS
  local logf="$work/$1.log"
  if "$2" "$3" >"$logf" 2>&1; then log "$1 done ($((SECONDS - start)) s)"
  else log "$1 FAILED, the end of $logf:"; tail -40 "$logf" >&2; return 1; fi
}

# SDL2's configure is slow (each check is an emcc link) and the two SDL
# libraries need it; the small ones build meanwhile on one job.
big=$(( jobs > 1 ? jobs - 1 : 1 ))
( run_logged SDL2 build_sdl2 "$big" && run_logged SDL2_image build_sdl2_image "$big" \
    && run_logged SDL2_mixer build_sdl2_mixer "$big" ) & chain_sdl=$!
( run_logged zlib build_zlib 1 && run_logged pugixml build_pugixml 1 && run_logged SQLite build_sqlite 1 ) & chain_small=$!
ok=1
wait "$chain_sdl" || ok=0
wait "$chain_small" || ok=0
[ "$ok" = 1 ] || { log "failed; the logs are in $work"; exit 1; }

printf '%s\n' "emcc $emver" "${sources[@]}" >"$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.complete"
log "done in $((SECONDS - start)) s"
echo "$prefix"
