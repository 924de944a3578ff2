#!/bin/bash
# The Debian package: made by cpack from the install rules, installed with
# dpkg, started headless from / by a player with a fresh home folder, and
# removed again without leaving a file. It changes the machine, so it runs
# only as root where the package is not installed (as in CI) and is skipped
# otherwise.
#
#   deb_test.sh BUILD-DIR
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
if [[ -e /usr/bin/tamazkaze || -e /usr/share/tamazkaze ]]; then
  echo "skipped: /usr/bin/tamazkaze or /usr/share/tamazkaze is there already"
  exit $skipped
fi

build=$(realpath "$1")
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

if ! (cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack"
  exit
fi
deb=$(ls "$scratch"/package/tamazkaze_*.deb 2>/dev/null | head -1)
[[ -n $deb ]] || { fail "cpack made no tamazkaze_*.deb"; exit; }
dpkg-deb -f "$deb" Depends | grep -q "libsdl2" || fail "the package does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"

with_dpkg_lock dpkg -i "$deb" || { fail "dpkg -i $deb"; exit; }
installed=yes

for file in /usr/bin/tamazkaze /usr/share/tamazkaze/Levels.dat /usr/share/tamazkaze/High.dat \
  /usr/share/applications/tamazkaze.desktop /usr/share/icons/hicolor/64x64/apps/tamazkaze.png \
  /usr/share/man/man6/tamazkaze.6.gz; do
  [[ -f $file ]] || fail "$file is not installed"
done

# A player starts it from / and looks at HIGH SCORES.
home=$scratch/home
mkdir -p "$home"
chown nobody:nogroup "$home"
printf 'wait 2000\nkey down\nkey down\nkey enter\nwait 1000\nshot %s\n' "$home/scores.png" >"$scratch/scores.script"
(cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i HOME="$home" PATH=/usr/bin:/bin \
  tamazkaze --headless --script "$scratch/scores.script") >"$scratch/run.out" 2>"$scratch/run.err"
status=$?
[[ $status -eq 0 ]] || fail "the installed game ended with status $status: $(cat "$scratch/run.err")"
[[ -s $home/scores.png ]] || fail "the installed game took no picture"
cmp -s "$home/.local/share/tamazkaze/High.dat" /usr/share/tamazkaze/High.dat ||
  fail "the player's record was not made from the shipped one"

with_dpkg_lock dpkg -r tamazkaze || fail "dpkg -r tamazkaze"
installed=
for left in /usr/bin/tamazkaze /usr/share/tamazkaze /usr/share/applications/tamazkaze.desktop \
  /usr/share/icons/hicolor/64x64/apps/tamazkaze.png /usr/share/man/man6/tamazkaze.6.gz; do
  [[ -e $left ]] && fail "$left is left after dpkg -r"
done
dpkg-query -W -f='${Status}' tamazkaze 2>/dev/null | grep -q "install ok installed" && fail "dpkg still lists tamazkaze"
exit 0
