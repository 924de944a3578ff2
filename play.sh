#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game and runs it from its game folder, build/game/, in the
# caller's own folder, so relative paths given to it (a script, a shot)
# mean what they say. Options go to the game (try ./play.sh --help). The
# tests and benchmarks are left out, so only the packages that build and
# run the game are needed. The build says something only when it rebuilt
# something or failed.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh" --play
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTMZ_TESTS=OFF -DTMZ_BENCHMARKS=OFF >/dev/null
if ! output=$(cmake --build "$root/build" -j"$(nproc)" --target tamazkaze game_files 2>&1); then
  printf '%s\n' "$output" >&2
  exit 1
fi
# "Built target" lines and make's own say that nothing was done.
news=$(grep -Ev '^\[ *[0-9]+%\] Built target |^g?make(\[[0-9]+\])?: ' <<<"$output" || true)
[[ -z $news ]] || printf '%s\n' "$news"
exec "$root/build/game/tamazkaze" "$@"
