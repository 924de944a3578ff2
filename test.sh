#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with warnings as errors and runs every test; then builds
# the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them again; then the tests that run threads with ThreadSanitizer; then
# runs every fuzz target briefly (clang, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)

# The builds are the presets of CMakePresets.json.
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

# The tests that run threads (the window host's and the window's own)
# under ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs" --target tamazkaze tamazkaze_window tamazkaze_tests tamazkaze_window_tests game_files
ctest --preset tsan -j"$jobs"

# Each fuzz target for 20 seconds, all at once: they keep building with
# Debian's clang and stay clean.
fuzz/run.sh 20

# The web page in headless chromium, against the native build above.
tests/web/run_browser_test.sh

# The hall of fame's page in headless chromium: its table, its form, and a
# "watch" link that replays to the native final screen.
tests/hall/run_hall_page_test.sh
