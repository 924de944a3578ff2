#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole recorded game through all nine levels (the shipped
# tests/fixtures/complete_game.tmzrec), replayed headless and verified as
# a whole process, exec to exit: the machine time the game covers over the
# wall time the process takes, as min/median/max of RUNS replays, and each
# replay's wall time over that of a bare process (build/bench/bare_start)
# run just before it.
#
#   bench/replay_game.sh BUILD-DIR [RUNS]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source=lib.sh
source "$here/lib.sh"

build=$(realpath "$1")
runs=${2:-11}
recording=$here/../tests/fixtures/complete_game.tmzrec
cycles=$(awk '$1 == "end" { print $2 }' "$recording")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/game"
"$build/game/tamazkaze" --headless --replay "$recording" --verify >/dev/null  # warm the caches
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$build/bench/bare_start" >/dev/null
  t1=$(date +%s%N)
  "$build/game/tamazkaze" --headless --replay "$recording" --verify >/dev/null
  t2=$(date +%s%N)
  echo "$((t1 - t0)) $((t2 - t1))"
done >"$work/times.txt"
machine=$(awk -v c="$cycles" 'BEGIN { print c / 1193182 }')
times=$(awk -v m="$machine" '{ print m / ($2 / 1e9) }' "$work/times.txt" | min_median_max)
ratios=$(awk '{ print $2 / $1 }' "$work/times.txt" | min_median_max)
wall=$(awk '{ print $2 / 1e6 }' "$work/times.txt" | min_median_max)
bare=$(awk '{ print $1 / 1e6 }' "$work/times.txt" | min_median_max)
echo "a whole recorded game, $machine s of machine time, replayed and verified as a process ($runs runs, min median max):"
echo "  times real time:     $times"
echo "  wall ms:             $wall"
echo "  bare process ms:     $bare"
echo "  over a bare process: $ratios"
