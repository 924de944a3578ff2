#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game for web browsers with Debian's emscripten into
# build-web/site/, a plain static folder (tamazkaze.html and what it loads).
# The page takes the font table, "Levels.dat" and the icons from the native
# build in build/, whose tools make them, so that is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TMZ_JOBS:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target tmz_presentation game_levels icons

# Debian's emscripten, whose optimiser needs Debian's acorn module.
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
if [ ! -f "$toolchain" ] || [ ! -d /usr/share/nodejs/acorn ]; then
  echo "build-web: Debian's emscripten and node-acorn are needed: apt-get install emscripten node-acorn" >&2
  exit 1
fi
cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DTMZ_NATIVE_BUILD_DIR="$PWD/build" "$@" >/dev/null
cmake --build build-web -j"$jobs"
