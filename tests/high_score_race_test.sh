#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two games of one player end at once on one "High.dat": one with 10 points,
# one with 0. However their saves fall, the better result is the one kept,
# round after round.
#
#   high_score_race_test.sh PATH-TO-TAMAZKAZE GAME-FOLDER SCRATCH-DIR [ROUNDS]
set -uo pipefail

game=$(realpath "$1")
folder=$(realpath "$2")
scratch=$(realpath -m "$3")
rounds=${4:-40}
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$folder/Levels.dat" . || exit 1

# At this start time the first apple lies to the right of the worm: steered
# right, it eats it (10 points) and goes on into the wall. Two more lives
# go into the left wall; then the name, saved because 10 beats the 0 stored.
printf '%s\n' 'wait 1500' 'key enter' 'wait 1500' 'key right' 'wait 8000' 'key enter' 'wait 500' 'key left' \
  'wait 2000' 'key enter' 'wait 500' 'key left' 'wait 3000' 'type TEN' 'key enter' 'wait 1500' >ten.txt
# Three lives into the left wall, no apple: 0 points, which also qualify
# against the 0 stored when this game loads the record.
printf '%s\n' 'wait 1500' 'key enter' 'wait 500' 'key left' 'wait 2000' 'key enter' 'wait 500' 'key left' \
  'wait 2000' 'key enter' 'wait 500' 'key left' 'wait 3000' 'type ZERO' 'key enter' 'wait 1500' >zero.txt
shipped=$(printf ' 32 \r\n%.0s' 1 2 3 4 5 6 7 8 9 10; printf ' 0 \r\n')
ten=$(printf ' 84 \r\n 69 \r\n 78 \r\n'; printf ' 32 \r\n%.0s' 1 2 3 4 5 6 7; printf ' 2 \r\n')

lost=0
for ((round = 1; round <= rounds; round++)); do
  printf '%s' "$shipped" >High.dat
  "$game" --headless --data-dir . --script zero.txt --start-time 00:44:48.00 >/dev/null 2>zero.err &
  zero=$!
  "$game" --headless --data-dir . --script ten.txt --start-time 00:44:48.00 >/dev/null 2>ten.err &
  ten_game=$!
  wait "$zero" || { echo "round $round: the 0-point game failed"; cat zero.err; exit 1; }
  wait "$ten_game" || { echo "round $round: the 10-point game failed"; cat ten.err; exit 1; }
  if [[ "$(cat High.dat)" != "$ten" ]]; then
    echo "round $round: the 10-point result was lost:"
    od -c High.dat | head -3
    lost=$((lost + 1))
  fi
done
if ((lost > 0)); then
  echo "the better result was lost in $lost of $rounds rounds"
  exit 1
fi
echo "the better result kept in all $rounds rounds"
