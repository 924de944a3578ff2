#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The processor time of a game waiting on its main menu in a window, with
# the X server's, against a bare native 70 Hz sleeper side by side: the
# menu state of bench/window_cpu.sh. A waiting game should cost less than
# the sleeper.
#
#   bench/menu_cpu.sh BUILD-DIR [SECONDS]      (RUNS=3 by default)
set -euo pipefail
exec "$(dirname "$(realpath "$0")")/window_cpu.sh" "$1" "${2:-10}" menu
