#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual X server of 1920 x 1080 with a window manager
# (Openbox), as on a desktop: windows get the keyboard when they open, can
# fill the screen and be minimised. Ends with the command's status.
#
#   session.sh COMMAND [ARGUMENT...]
set -uo pipefail

if [[ -z "${TMZ_IN_SESSION:-}" ]]; then
  TMZ_IN_SESSION=1 exec "$(dirname "$(realpath "$0")")/xserver.sh" 1920x1080 "$(realpath "$0")" "$@"
fi

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null' EXIT
# The window manager is up once it has announced itself on the root window.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
"$@"
