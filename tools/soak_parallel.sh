#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the soak for many game-hours on several cores, in chunks of its own
# seeds, and sums the figures: game-hours, findings, and the game-hours in
# play and completions of each level. Not part of the tests.
#
#   tools/soak_parallel.sh HOURS [JOBS [CHUNK_HOURS]]
#
# SOAK (default build/tools/soak) is the soak program, LEVELS (default
# build/game/Levels.dat) the levels it plays; each chunk's output is kept in
# OUT (default soak-out/). Exits 1 when any chunk found a problem.
set -euo pipefail
cd "$(dirname "$0")/.."

hours=${1:?usage: tools/soak_parallel.sh HOURS [JOBS [CHUNK_HOURS]]}
jobs=${2:-6}
chunk=${3:-50}
soak=$(realpath "${SOAK:-build/tools/soak}")
levels=$(realpath "${LEVELS:-build/game/Levels.dat}")
out=${OUT:-soak-out}
mkdir -p "$out"
out=$(realpath "$out")

chunks=$(((hours + chunk - 1) / chunk))
start=$(date +%s)
seq 1 "$chunks" | xargs -P "$jobs" -I{} sh -c \
  '"$0" "$1" "$2" "$3" >"$4/seed-$3.log" 2>&1 || echo "seed $3 failed" >>"$4/failed"' \
  "$soak" "$levels" "$chunk" {} "$out"
seconds=$(($(date +%s) - start))

# The sums over every chunk's report.
awk -v seconds="$seconds" -v jobs="$jobs" '
  /^seed [0-9]+: / { hours += $3; findings += $7 }
  /^finding: / { if (shown++ < 20) print }
  $1 ~ /^(other|[1-9])$/ && NF == 3 { play[$1] += $2; done[$1] += $3 }
  END {
    printf "%.1f game-hours in %d s on %d jobs, %d finding(s)\n", hours, seconds, jobs, findings
    printf "level  game-hours in play  completed\n"
    for (l = 1; l <= 9; ++l) printf "%5s  %18.1f  %9d\n", l, play[l], done[l]
    printf "%5s  %18.1f  %9d\n", "other", play["other"], done["other"]
  }' "$out"/seed-*.log
[ ! -e "$out/failed" ]
