#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages: the one cpack makes from the install rules, and the
# one dpkg-buildpackage makes from debian/ in a copy of the source tree
# (so the tree itself stays clean). Both must pass lintian --pedantic; each
# is installed with dpkg, started headless from / by a player with a fresh
# home folder, and removed again without leaving a file. Installing changes
# the machine, so it runs only as root where the package is not installed
# (as in CI) and is skipped otherwise.
#
#   deb_test.sh BUILD-DIR SOURCE-DIR
set -uo pipefail
readonly skipped=77

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: installing a package needs root"
  exit $skipped
fi
if dpkg-query -W -f='${Status}' tamazkaze 2>/dev/null | grep -q "install ok installed"; then
  echo "skipped: the tamazkaze package is installed on this machine already"
  exit $skipped
fi
if [[ -e /usr/games/tamazkaze || -e /usr/share/games/tamazkaze ]]; then
  echo "skipped: /usr/games/tamazkaze or /usr/share/games/tamazkaze is there already"
  exit $skipped
fi

build=$(realpath "$1")
source=$(realpath "$2")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamazkaze-deb.XXXXXX") || exit 1
chmod 755 "$scratch"
failures=0
installed=

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# dpkg waits for no lock: another package tool may hold it for a while.
with_dpkg_lock() {
  local out
  for _ in $(seq 60); do
    out=$("$@" 2>&1) && return 0
    grep -q "lock" <<<"$out" || break
    sleep 2
  done
  echo "$out"
  return 1
}

finish() {
  if [[ -n $installed ]] && ! with_dpkg_lock dpkg -r tamazkaze; then
    fail "dpkg -r tamazkaze"
  fi
  if ((failures > 0)); then
    echo "the files are in $scratch"
    exit 1
  fi
  rm -rf "$scratch"
  echo "package test passed"
  exit 0
}
trap finish EXIT

as_player() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }

# lintian --pedantic on a .deb or .changes says nothing at all.
lint() {
  local out
  mkdir -p "$scratch/lintian-home" && chown nobody:nogroup "$scratch/lintian-home"
  out=$(cd "$scratch" && as_player env -i HOME="$scratch/lintian-home" PATH=/usr/bin:/bin lintian --pedantic "$1" 2>&1 |
    grep -v '^running with root privileges')
  if [[ -z $out ]]; then
    echo "lintian --pedantic $(basename "$1"): no tags"
  else
    fail "lintian --pedantic $(basename "$1"):
$out"
  fi
}

# Installs the package, plays as a player, removes it.
try_package() {
  local deb=$1
  dpkg-deb -f "$deb" Depends | grep -q "libsdl2" || fail "$deb does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"
  with_dpkg_lock dpkg -i "$deb" || {
    fail "dpkg -i $deb"
    return
  }
  installed=yes

  for file in /usr/games/tamazkaze /usr/share/games/tamazkaze/Levels.dat /usr/share/games/tamazkaze/High.dat.template \
    /usr/share/applications/tamazkaze.desktop /usr/share/icons/hicolor/64x64/apps/tamazkaze.png \
    /usr/share/man/man6/tamazkaze.6.gz /usr/share/doc/tamazkaze/copyright; do
    [[ -f $file ]] || fail "$file is not installed from $deb"
  done
  compgen -G "/usr/lib/*games/tamazkaze/tamazkaze-window.so" >/dev/null ||
    compgen -G "/usr/lib/*/games/tamazkaze/tamazkaze-window.so" >/dev/null || fail "the window module is not installed from $deb"
  grep -q "^License: CC-BY-SA-4.0" /usr/share/doc/tamazkaze/copyright ||
    fail "the copyright file does not carry the font's licence"

  # A player starts it from / and looks at HIGH SCORES.
  local home=$scratch/home-$(basename "$deb")
  mkdir -p "$home"
  chown nobody:nogroup "$home"
  printf 'wait 2000\nkey down\nkey down\nkey enter\nwait 1000\nshot %s\n' "$home/scores.png" >"$scratch/scores.script"
  (cd / && as_player env -i HOME="$home" PATH=/usr/bin:/bin:/usr/games \
    tamazkaze --headless --script "$scratch/scores.script") >"$scratch/run.out" 2>"$scratch/run.err"
  local status=$?
  [[ $status -eq 0 ]] || fail "the game from $deb ended with status $status: $(cat "$scratch/run.err")"
  [[ -s $home/scores.png ]] || fail "the game from $deb took no picture"
  cmp -s "$home/.local/share/tamazkaze/High.dat" /usr/share/games/tamazkaze/High.dat.template ||
    fail "the player's record was not made from the shipped one"

  with_dpkg_lock dpkg -r tamazkaze || fail "dpkg -r tamazkaze"
  installed=
  for left in /usr/games/tamazkaze /usr/share/games/tamazkaze /usr/share/applications/tamazkaze.desktop \
    /usr/share/icons/hicolor/64x64/apps/tamazkaze.png /usr/share/man/man6/tamazkaze.6.gz /usr/share/doc/tamazkaze; do
    [[ -e $left ]] && fail "$left is left after dpkg -r"
  done
  dpkg-query -W -f='${Status}' tamazkaze 2>/dev/null | grep -q "install ok installed" && fail "dpkg still lists tamazkaze"
}

# The package cpack makes.
if ! (cd "$build" && cpack -G DEB -B "$scratch/cpack") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack"
  exit
fi
deb=$(ls "$scratch"/cpack/tamazkaze_*.deb 2>/dev/null | head -1)
[[ -n $deb ]] || {
  fail "cpack made no tamazkaze_*.deb"
  exit
}
chmod -R a+rX "$scratch"
lint "$deb"
try_package "$deb"

# The package built from debian/, in a copy of the tracked and new files.
mkdir -p "$scratch/debian/tamazkaze"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && tar --null -T - -cf -) | tar -C "$scratch/debian/tamazkaze" -xf -
else
  tar -C "$source" --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - . | tar -C "$scratch/debian/tamazkaze" -xf -
fi
jobs=$(nproc)
((jobs > 6)) && jobs=6
if ! (cd "$scratch/debian/tamazkaze" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
  >"$scratch/dpkg-buildpackage.log" 2>&1; then
  tail -40 "$scratch/dpkg-buildpackage.log"
  fail "dpkg-buildpackage -us -uc -b"
  exit
fi
grep -q -- "-D_FORTIFY_SOURCE=2" "$scratch/dpkg-buildpackage.log" || fail "dpkg-buildpackage did not build with fortify"
changes=$(ls "$scratch"/debian/tamazkaze_*.changes 2>/dev/null | head -1)
deb=$(ls "$scratch"/debian/tamazkaze_*.deb 2>/dev/null | head -1)
[[ -n $changes && -n $deb ]] || {
  fail "dpkg-buildpackage made no tamazkaze_*.changes or .deb"
  exit
}
chmod -R a+rX "$scratch"
lint "$changes"
try_package "$deb"
exit 0
