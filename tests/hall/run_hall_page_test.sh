#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page and the hall, then runs the hall's page test in
# headless chromium (playwright-core as tests/web installs it).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build-web/site/tamazkaze.html ] || scripts/build-web.sh -DTMZ_WERROR=ON
cmake --build build -j"${TMZ_JOBS:-$(nproc)}" --target tamazkaze tamazkaze-hall game_files
[ -d tests/web/node_modules/playwright-core ] ||
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tests/hall/hall_page_test.mjs build/game/tamazkaze-hall build/game/tamazkaze build/game build-web/site \
  tests/fixtures/complete_game.tmzrec
