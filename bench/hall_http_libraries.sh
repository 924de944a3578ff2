#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The HTTP server libraries of Debian the hall could be built on, each
# serving the same small JSON answer to wrk with 64 connections for SECONDS:
# requests per second and p50/p99 latency side by side. Why the hall uses
# Boost.Beast (docs/hall.md).
#
#   bench/hall_http_libraries.sh [SECONDS]
set -euo pipefail

seconds=${1:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
g++ -O2 -std=c++20 "$here/hall_http/beast_hello.cpp" -o "$work/beast" -pthread
g++ -O2 -std=c++20 "$here/hall_http/httplib_hello.cpp" -o "$work/httplib" $(pkg-config --cflags --libs cpp-httplib) -pthread
g++ -O2 -std=c++20 "$here/hall_http/microhttpd_hello.cpp" -o "$work/microhttpd" $(pkg-config --cflags --libs libmicrohttpd)

printf "%-28s %12s %9s %9s\n" "64 connections" "requests/s" "p50" "p99"
port=$((20000 + RANDOM % 20000))
for server in beast httplib microhttpd; do
  port=$((port + 1))
  "$work/$server" "$port" &
  pids+=($!)
  for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.05; done
  wrk -t4 -c64 -d"${seconds}s" --latency "http://127.0.0.1:$port/" | awk -v name="$server" '
    /Requests\/sec/ { rate = $2 } /^ +50%/ { p50 = $2 } /^ +99%/ { p99 = $2 }
    END { printf "%-28s %12.0f %9s %9s\n", name, rate, p50, p99 }'
done
