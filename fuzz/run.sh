#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) and runs every one of them at once, each for the
# given time or number of runs, from its seeds in fuzz/corpus/NAME/.
#
#   fuzz/run.sh SECONDS            # each target for SECONDS
#   fuzz/run.sh --runs N [SECONDS] # each target for N runs (or SECONDS at most)
#
# New inputs are kept in BUILD/corpus/NAME/ (the seeds stay as they are),
# crashes in BUILD/crashes/NAME/, where BUILD is $TMZ_FUZZ_BUILD or
# build-fuzz. Prints each target's runs and runs per second; exits non-zero
# when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--runs" ]; then
  # A time limit too, when given, for the slow targets.
  limit=(-runs="${2:?--runs needs a number}" -max_total_time="${3:-0}")
else
  limit=(-max_total_time="${1:?usage: fuzz/run.sh SECONDS | --runs N [SECONDS]}")
fi

build=${TMZ_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTMZ_FUZZ=ON -DTMZ_WERROR=ON \
  -DTMZ_TESTS=OFF -DTMZ_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# A level of "Levels.dat" takes 4.8 kB of text, two levels at a byte a
# cell as much; everything else is short text.
max_len() { case "$1" in level_text | level_setup) echo 8192 ;; *) echo 4096 ;; esac }

names=()
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  names+=("$name")
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  cp -n "$seeds"* "$build/corpus/$name/"
  "$build/fuzz/${name}_fuzz" "${limit[@]}" -max_len="$(max_len "$name")" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$name/" "$build/corpus/$name" \
    >"$build/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then result=clean; else result=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/$name.log")
  printf '%-16s %s: %s runs, %s runs per second\n' "$name" "$result" "${runs:-?}" "${rate:-?}"
  if [ "$result" = FAILED ]; then tail -n 30 "$build/$name.log"; fi
done
exit $failed
