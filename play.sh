#!/usr/bin/env bash
# Builds the game and runs it from its game folder. Options go to the game
# (try ./play.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --runtime
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tamazkaze game_files
cd build/game
exec ./tamazkaze "$@"
