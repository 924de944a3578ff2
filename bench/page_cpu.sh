#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's figures beside their anchors, in one run of headless chromium
# (bench/page_cpu.mjs): virtual time against the native headless program,
# CPU while playing a speed-8 game (the autoplayer's, replayed at real
# speed) against a page that only draws a 320 x 200 canvas every animation
# frame, the first frame's time and the page's size.
#
#   bench/page_cpu.sh [ROUNDS]      (after scripts/build-web.sh and a native build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
recording=$(mktemp --suffix=.tmzrec)
trap 'rm -f "$recording"' EXIT
build/tools/autoplay --speed 8 --folder build/game --record "$recording" >/dev/null
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
TMZ_BENCH_REPLAY="$recording" node bench/page_cpu.mjs build-web/site build/game/tamazkaze build/game "$rounds"
