#!/usr/bin/env bash
# Builds the game and runs it from its game folder. Options go to the game
# (try ./play.sh --help). The tests and benchmarks are left out, so only
# the packages that build and run the game are needed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTMZ_TESTS=OFF -DTMZ_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tamazkaze game_files
cd build/game
exec ./tamazkaze "$@"
