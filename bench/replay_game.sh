#!/bin/bash
# A whole recorded game through all nine levels (the shipped
# tests/fixtures/complete_game.tmzrec), replayed headless and verified:
# the machine time the game covers over the wall time it takes, as the
# median of RUNS replays.
#
#   bench/replay_game.sh BUILD-DIR [RUNS]
set -euo pipefail

build=$(realpath "$1")
runs=${2:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
recording=$source_dir/tests/fixtures/complete_game.tmzrec
cycles=$(awk '$1 == "end" { print $2 }' "$recording")
cd "$build/game"
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$build/game/tamazkaze" --headless --replay "$recording" --verify >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
done | sort -n | awk -v cycles="$cycles" '{ t[NR] = $1 } END {
  wall = t[int((NR + 1) / 2)] / 1e9; machine = cycles / 1193182
  printf "a whole recorded game: %.1f s of machine time replayed in %.3f s (median of %d): %.0f times real time\n", machine, wall, NR, machine / wall
}'
