#!/usr/bin/env bash
# Runs a program emcc built for node: the web build's configure checks (CMake's
# try_run uses this as its cross-compiling emulator) and the like.
# This machine's node has fetch() switched on, which makes emscripten's loader
# try to fetch the .wasm from a file path; switch it off.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
flags=()
node --no-experimental-fetch -e 0 2>/dev/null && flags=(--no-experimental-fetch)
exec node "${flags[@]}" "$@"
