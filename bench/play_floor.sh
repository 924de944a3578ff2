#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The floor under window play at speed 8 (build/bench/bare_play_floor: a
# present every frame to another process, and an audio thread waking for
# every buffer), side by side with the bare 70 Hz sleeper started at the
# same moment. Prints floor/sleeper as min/median/max over RUNS runs (3 by
# default) for each buffer size: 0 (no sound), 256 (the window's), 384 and
# 512 samples at 48 kHz. Compare bench/window_cpu.sh's play8 row with the
# 256 row: what the game adds to what no window game with sound can avoid.
#
#   bench/play_floor.sh BUILD-DIR [SECONDS]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source=lib.sh
source "$here/lib.sh"
build=$(realpath "$1")
seconds=${2:-10}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-16s %s\n' "buffer" "floor/sleeper: min median max"
for samples in 0 256 384 512; do
  : >"$work/ratios.txt"
  for _ in $(seq "$runs"); do
    "$build/bench/bare_sleeper" "$seconds" >"$work/sleeper.txt" &
    floor=$("$build/bench/bare_play_floor" "$seconds" "$samples")
    wait
    awk -v floor="$floor" '{ print floor / $1 }' "$work/sleeper.txt" >>"$work/ratios.txt"
  done
  printf '%-16s %s\n' "$samples samples" "$(min_median_max <"$work/ratios.txt")"
done
