#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound's lag in the page beside a bare worklet's, in one run of
# headless chromium (bench/page_sound.mjs).
#
#   bench/page_sound.sh [ROUNDS]      (after scripts/build-web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node bench/page_sound.mjs build-web/site "${1:-3}"
