#!/bin/bash
# Start-up to the first picture of the game in the window, against a bare
# SDL program that opens a window the same way and shows one picture
# (build/bench/sdl_probe), run alternately; prints the medians and their
# ratio. Both count from the start of main. Runs under a virtual X server
# of its own.
#
#   bench/startup.sh BUILD-DIR [RUNS]
set -euo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  export TMZ_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$(realpath "$0")" "$@"
fi

build=$(realpath "$1")
runs=${2:-15}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/game/Levels.dat" "$build/game/High.dat" "$work/"
echo "wait 300" >"$work/script.txt"

# The way the game shows its pictures here, so the probe does the same.
path=$(cd "$work" && "$build/game/tamazkaze" --stats --script script.txt | awk 'NR == 1 { print $2 }')
probe_mode=surface
[[ $path != window ]] && probe_mode=renderer

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for _ in $(seq "$runs"); do
  (cd "$work" && "$build/game/tamazkaze" --stats --script script.txt) |
    awk '/^first picture shown/ { print $4 }' >>"$work/game.txt"
  "$build/bench/sdl_probe" "$probe_mode" >>"$work/probe.txt"
  "$build/bench/sdl_probe" renderer >>"$work/renderer.txt"
done
game=$(median <"$work/game.txt")
probe=$(median <"$work/probe.txt")
renderer=$(median <"$work/renderer.txt")
awk -v g="$game" -v p="$probe" -v r="$renderer" -v path="$path" -v mode="$probe_mode" -v n="$runs" 'BEGIN {
  printf "start-up to the first picture (%s), median of %d: game %.1f ms, bare SDL %s probe %.1f ms, ratio %.2f\n", path, n, g, mode, p, g / p
  printf "(a bare SDL accelerated-renderer probe: %.1f ms)\n", r
}'
