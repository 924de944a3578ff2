#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The headless program's start, as a whole process from exec to exit,
# against a bare C program that returns at once (built here, the anchor),
# run alternately: `tamazkaze --version` (exec, loading, start-up) and
# `tamazkaze --headless` with no script (the same plus the game's first
# steps). Prints min/median/max of each and the ratio of the medians, and
# the shared libraries each loads.
#
#   bench/headless_start.sh BUILD-DIR [RUNS]
set -euo pipefail

build=$(realpath "$1")
runs=${2:-200}
program=$build/game/tamazkaze
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/bare.c"
cc -O2 -o "$work/bare" "$work/bare.c"

# Microseconds from exec to exit of one run of "$@", wall clock.
one() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./})))
}

for _ in $(seq 10); do one "$program" --version >/dev/null; done # warm the page cache
for _ in $(seq "$runs"); do
  one "$work/bare" >>"$work/bare.txt"
  one "$program" --version >>"$work/version.txt"
  one "$program" --headless --data-dir "$build/game" >>"$work/headless.txt"
done

# min median max, in milliseconds
figures() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.2f %.2f %.2f", v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'; }
read -r bmin bmed bmax <<<"$(figures "$work/bare.txt")"
for kind in version headless; do
  read -r min med max <<<"$(figures "$work/$kind.txt")"
  awk -v k="$kind" -v min="$min" -v med="$med" -v max="$max" -v b="$bmed" -v n="$runs" 'BEGIN {
    printf "start to exit, %s, %d runs: min %.2f median %.2f max %.2f ms; ratio to the bare C program %.2f\n",
      (k == "version" ? "tamazkaze --version" : "tamazkaze --headless"), n, min, med, max, med / b
  }'
done
echo "bare C program: min $bmin median $bmed max $bmax ms"
echo "shared libraries loaded: tamazkaze $(ldd "$program" | grep -c '=>'), bare C program $(ldd "$work/bare" | grep -c '=>')"
