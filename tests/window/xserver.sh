#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual X server of its own and ends with the
# command's status. The server takes a free display number itself
# (-displayfd), so window tests started side by side never meet on one
# display, as two `xvfb-run -a` can.
#
#   xserver.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
#
# With TMZ_X_OVER_TCP=1 the command reaches the server over TCP on this
# machine, as a remote display is reached: no shared memory.
set -uo pipefail

size=$1
shift
dir=$(mktemp -d)
listen=(-nolisten tcp)
[[ ${TMZ_X_OVER_TCP:-} == 1 ]] && listen=(-listen tcp -ac)
Xvfb -displayfd 3 -screen 0 "${size}x24" "${listen[@]}" 3>"$dir/display" 2>"$dir/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 600); do
  [[ -s "$dir/display" ]] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "FAIL: the virtual X server did not start:"
    cat "$dir/server.log"
    exit 1
  fi
  sleep 0.1
done
DISPLAY=:$(tr -d '\n' <"$dir/display")
[[ ${TMZ_X_OVER_TCP:-} == 1 ]] && DISPLAY=127.0.0.1$DISPLAY
export DISPLAY
# A settings folder of its own, so the window's kept settings neither come
# from the tester's nor go there.
if [[ -z ${TMZ_TEST_CONFIG:-} ]]; then
  mkdir -p "$dir/config"
  export TMZ_TEST_CONFIG=$dir/config XDG_CONFIG_HOME=$dir/config
fi
"$@"
