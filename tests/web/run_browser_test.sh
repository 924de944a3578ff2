#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page and runs the browser test against the native build in
# build/ (which test.sh has built): headless chromium, driven by
# playwright-core from the npm registry, installed as package-lock.json
# fixes it. Playwright never fetches a browser of its own here: it drives
# the system's chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-web.sh -DTMZ_WERROR=ON
cmake --build build -j"${TMZ_JOBS:-$(nproc)}" --target tamazkaze game_files
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tests/web/browser_test.mjs build-web/site build/game/tamazkaze build/game
