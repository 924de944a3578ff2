#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a command needs, when missing: with --play
# those that build and run the game (./play.sh), with --hall those of the
# hall of fame's server too (./hall.sh), otherwise those of the tests and
# benchmarks as well (./test.sh, CI). As root it runs apt-get;
# otherwise it says exactly what to install as root.
set -euo pipefail

# libfreetype-dev and fonts-pc only build the font table; the program runs
# without them.
build=(cmake g++ make pkg-config libsdl2-dev libx11-dev libxcb1-dev libxcb-shm0-dev libfreetype-dev libpng-dev fonts-pc nettle-dev)
# The hall of fame's server: HTTP (Boost.Beast), JSON, SQLite and PostgreSQL.
hall=(libboost-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev)
# The tests, the benchmarks, the window test's X tools, the validators of
# the installed files and the Debian package's tools (the package from
# debian/ is built with dpkg-buildpackage and checked with lintian).
tests=(
  clang-format googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils xdotool imagemagick libxdamage-dev
  desktop-file-utils appstream man-db groff-base dpkg-dev file
  debhelper lintian
  emscripten node-acorn nodejs chromium
  openbox
  # the fuzz targets' compiler and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # the hall's tests start a PostgreSQL server; its benchmarks load it with
  # wrk and weigh the HTTP libraries it chose among
  postgresql wrk libcpp-httplib-dev libmicrohttpd-dev
)
packages=("${build[@]}" "${hall[@]}" "${tests[@]}")
with_tests=yes
if [ "${1:-}" = "--play" ] || [ "${1:-}" = "--runtime" ]; then
  packages=("${build[@]}")
  with_tests=no
elif [ "${1:-}" = "--hall" ]; then
  packages=("${build[@]}" "${hall[@]}")
  with_tests=no
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser test installs its driver with npm, which some Node.js packages
# bring along and Debian packages apart.
if [ "$with_tests" = yes ] && ! command -v npm >/dev/null; then missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them as root:" >&2
  echo "  su -c 'apt-get install ${missing[*]}'" >&2
  echo "(or, where sudo is set up: sudo apt-get install ${missing[*]})" >&2
  exit 1
fi
