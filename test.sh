#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test; then builds
# the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them again; then runs every fuzz target briefly (clang, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTMZ_WERROR=ON -DTMZ_TESTS=ON -DTMZ_BENCHMARKS=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTMZ_WERROR=ON -DTMZ_SANITIZE=ON -DTMZ_TESTS=ON -DTMZ_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs")

# Each fuzz target for 20 seconds, all at once: they keep building with
# Debian's clang and stay clean.
fuzz/run.sh 20

# The web page in headless chromium, against the native build above.
tests/web/run_browser_test.sh
