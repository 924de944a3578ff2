#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web version and serves it on this machine only:
#   scripts/serve-web.sh [PORT]        (default 8080)
# then open the address it prints. Any static web server can serve
# build-web/site/ the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "serve-web: the port must be a number from 1 to 65535, not \"$port\"" >&2
  exit 2
fi
scripts/build-web.sh
echo "Play at http://127.0.0.1:$port/tamazkaze.html  (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
