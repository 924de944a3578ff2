#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up as a player sees it: from the exec of the game to its first
# picture on the screen that is not all black, as the X server records it
# (build/bench/first_picture watches the server's damage), against a bare
# SDL program that opens a window the same way and shows one grey picture
# (build/bench/sdl_probe), run alternately. Prints min/median/max of both
# and of their ratio, run by run, and the ratio of the medians. Runs on a
# virtual X server of its own; on a busy machine single runs vary by tens
# of per cent, hence the many runs.
#
#   bench/startup.sh BUILD-DIR [RUNS]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source=lib.sh
source "$here/lib.sh"

build=$(realpath "$1")
runs=${2:-31}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
keep_game_files_in "$work"
start_x_server
trap 'kill "$xserver" 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/game/Levels.dat" "$build/game/High.dat" "$work/"
echo "wait 300" >"$work/script.txt"

# The way the game shows its pictures here, so the probe does the same.
path=$(cd "$work" && "$build/game/tamazkaze" --stats --script script.txt | awk 'NR == 1 { print $2 }')
probe_mode=surface
[[ $path != window ]] && probe_mode=renderer

cd "$work"
for _ in $(seq "$runs"); do
  g=$("$build/bench/first_picture" "$build/game/tamazkaze")
  p=$("$build/bench/first_picture" "$build/bench/sdl_probe" "$probe_mode")
  echo "$g $p"
done >"$work/times.txt"
echo "exec to the first picture that is not black ($path), $runs runs, min median max:"
echo "  game ms:          $(awk '{ print $1 }' "$work/times.txt" | min_median_max)"
echo "  bare SDL $probe_mode ms: $(awk '{ print $2 }' "$work/times.txt" | min_median_max)"
echo "  ratio:            $(awk '{ print $1 / $2 }' "$work/times.txt" | min_median_max)"
game_median=$(awk '{ print $1 }' "$work/times.txt" | min_median_max | awk '{ print $2 }')
probe_median=$(awk '{ print $2 }' "$work/times.txt" | min_median_max | awk '{ print $2 }')
echo "  ratio of the medians: $(awk -v g="$game_median" -v p="$probe_median" 'BEGIN { printf "%.3g\n", g / p }')"
