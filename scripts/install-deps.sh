#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when missing.
# As root it runs apt-get; otherwise it says exactly what to install.
set -euo pipefail

# libfreetype-dev and fonts-pc only build the font table; the program runs
# without them.
packages=(
  cmake g++ make pkg-config clang-format
  libsdl2-dev libfreetype-dev libpng-dev fonts-pc
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils xdotool imagemagick
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "--runtime" ]; then
  packages=(cmake g++ make pkg-config libsdl2-dev libfreetype-dev libpng-dev fonts-pc googletest libgtest-dev libbenchmark-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
