# The web build's toolchain: emscripten's own, with the libraries taken only from
# the folder scripts/web-deps.sh builds (SLOTGAME_WEB_DEPS, a -D option or the
# environment), and CMake's configure-time runs done by node the way this
# machine needs (scripts/web-node.sh).
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake \
#         -DSLOTGAME_WEB_DEPS="$(scripts/web-deps.sh --path)"
if(NOT SLOTGAME_WEB_DEPS)
  set(SLOTGAME_WEB_DEPS "$ENV{SLOTGAME_WEB_DEPS}")
endif()
if(NOT SLOTGAME_WEB_DEPS OR NOT EXISTS "${SLOTGAME_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SLOTGAME_WEB_DEPS must name the folder scripts/web-deps.sh built (got '${SLOTGAME_WEB_DEPS}')")
endif()
# Try-compile projects read this file again; the environment carries the folder to them.
set(ENV{SLOTGAME_WEB_DEPS} "${SLOTGAME_WEB_DEPS}")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/web-node.sh" CACHE FILEPATH
    "Runs emcc's output under node during the configure")
if(NOT EMSCRIPTEN_ROOT_PATH)
  set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

list(APPEND CMAKE_FIND_ROOT_PATH "${SLOTGAME_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${SLOTGAME_WEB_DEPS}")
set(SDL2_DIR "${SLOTGAME_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the web")
# pkg-config sees the web libraries only, never the desktop's.
set(ENV{PKG_CONFIG_LIBDIR} "${SLOTGAME_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
