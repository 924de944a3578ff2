#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Verified whole games per second per core: the shipped nine-level game
# (tests/fixtures/complete_game.tmzrec) sent to a hall again and again,
# each copy differing in a comment so that each is replayed in full, side
# by side with the same replays run as `tamazkaze --headless --replay
# --verify`, one process per game. Both with JOBS at once (default 1).
#
#   bench/hall_verify.sh BUILD-DIR [SECONDS] [JOBS]
set -euo pipefail

build=$(realpath "$1")
seconds=${2:-10}
jobs=${3:-1}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
recording=$source_dir/tests/fixtures/complete_game.tmzrec
work=$(mktemp -d)
trap 'kill $hall_pid_verify 2>/dev/null; rm -rf "$work"' EXIT
source "$source_dir/bench/hall_common.sh"

# The anchor: one program run per game, JOBS loops at once.
anchor_loop() {
  local end=$(($(date +%s) + seconds)) n=0
  while [ "$(date +%s)" -lt "$end" ]; do
    "$build/game/tamazkaze" --headless --data-dir "$build/game" --replay "$recording" --verify >/dev/null
    n=$((n + 1))
  done
  echo "$n"
}
start=$(date +%s%N)
for _ in $(seq "$jobs"); do anchor_loop >"$work/anchor.$_" & done
wait
elapsed=$(($(date +%s%N) - start))
anchor_games=$(cat "$work"/anchor.* | awk '{ s += $1 } END { print s }')
anchor_rate=$(awk -v g="$anchor_games" -v t="$elapsed" -v j="$jobs" 'BEGIN { printf "%.2f", g / (t / 1e9) / j }')

# The hall: JOBS workers, JOBS connections sending copies one after another.
start_hall verify --db "$work/hall.db" --workers "$jobs"
cat >"$work/copies.lua" <<LUA
local f = io.open("$recording", "rb")
local game = f:read("*a")
f:close()
local n = 0
request = function()
  n = n + 1
  return wrk.format("POST", "/api/games", {["Content-Type"] = "text/plain"}, game .. "# copy " .. n .. " " .. math.random() .. "\n")
end
LUA
wrk -t"$jobs" -c"$jobs" -d"${seconds}s" -s "$work/copies.lua" "http://127.0.0.1:$hall_port_verify/" >"$work/wrk.out"
hall_rate=$(awk -v j="$jobs" '/Requests\/sec/ { printf "%.2f", $2 / j }' "$work/wrk.out")

printf "%-58s %10s %8s\n" "verified nine-level games per second per core ($jobs at once)" "games/s" "ratio"
printf "%-58s %10s %8s\n" "tamazkaze --headless --replay --verify, one process each" "$anchor_rate" "1.00"
printf "%-58s %10s %8s\n" "tamazkaze-hall, POST /api/games" "$hall_rate" \
  "$(awk -v h="$hall_rate" -v a="$anchor_rate" 'BEGIN { printf "%.2f", h / a }')"
