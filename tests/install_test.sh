#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed game as a player meets it. It is installed into a fresh
# prefix, which stays read-only throughout, and started from / by an
# unprivileged user (nobody, when the tests run as root) with a home folder
# of their own. HIGH SCORES first shows the shipped empty record; a game
# played to a qualifying score headless saves it in
# $HOME/.local/share/tamazkaze/High.dat; the next run shows it on HIGH SCORES.
# Then the game is installed again for that player alone, into ~/.local,
# the prefix whose data folder is the player's: the record stays as it is,
# and the game installed there shows it. Last, a player whose home cannot
# be written plays a whole game: it ends as usual, and standard error
# says once why the result is not kept.
#
#   install_test.sh BUILD-DIR
set -uo pipefail

build=$(realpath "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamazkaze-install.XXXXXX") || exit 1
chmod 755 "$scratch"
prefix=$scratch/prefix
home=$scratch/home
work=$scratch/work
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  chmod -R u+w "$scratch" 2>/dev/null
  if ((failures > 0)); then
    echo "the files are in $scratch"
    exit 1
  fi
  rm -rf "$scratch"
  echo "install test passed"
  exit 0
}

if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  fail "cmake --install"
  finish
fi
chmod -R a-w,a+rX "$prefix"
mkdir -p "$home" "$work"
player=()
if [[ $(id -u) -eq 0 ]]; then
  chown nobody:nogroup "$home" "$work"
  player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# Every file of the prefix with its mode, size and time.
snapshot() { (cd "$prefix" && find . -printf '%p %m %s %T@\n' | sort); }
installed=$(snapshot)

# Runs the installed game from / on the script text; sets `status`.
run() {
  local name=$1
  printf '%s' "$2" >"$work/$name.script"
  (cd / && "${player[@]}" env -i HOME="$home" PATH=/usr/bin:/bin ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$prefix/bin/tamazkaze" --headless --script "$work/$name.script") \
    >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  if [[ $status -ne 0 ]]; then
    fail "$name: status $status"
    cat "$work/$name.err"
  fi
}

# The main menu's HIGH SCORES screen, dumped.
high_scores() {
  printf 'wait 2000\nkey down\nkey down\nkey enter\nwait 1000\nscreen %s\n' "$work/$1.screen"
}

own=$home/.local/share/tamazkaze/High.dat
[[ -e $own ]] && fail "the player has a High.dat before any run"

run before "$(high_scores before)"
cmp -s "$own" "$prefix/share/games/tamazkaze/High.dat.template" || fail "the first look does not make the player's record from the shipped one"
for folder in "$home/.local" "$home/.local/share" "$home/.local/share/tamazkaze"; do
  mode=$(stat -c %a "$folder" 2>/dev/null)
  [[ $mode == 700 ]] || fail "$folder has mode ${mode:-none}, not 700"
done

# START, then "+" past the ninth level: the game ends with 0 points, as many
# as the shipped record holds, which qualifies; the name is typed.
game='wait 2000
key enter
'
for _ in 1 2 3 4 5 6 7 8 9; do game+='wait 1000
key +
'; done
game+='wait 2000
type INSTALLED
key enter
wait 1000
'
run game "$game"
expected=$(for c in I N S T A L L E D ' '; do printf ' %d \r\n' "'$c"; done; printf ' 0 \r\n')
[[ $(cat "$own" 2>/dev/null) == "$expected" ]] || fail "the player's High.dat does not hold the new result: $(od -c "$own" 2>&1 | head -3)"

run after "$(high_scores after)"
# The name is the only change on HIGH SCORES: text row 10, right-aligned
# to column 23 (pixel rows 72 to 79, columns 112 to 183).
changes=$(cmp -l "$work/before.screen" "$work/after.screen" 2>/dev/null | awk '
  { offset = $1 - 1; y = int(offset / 320); x = offset % 320 }
  y < 72 || y > 79 || x < 112 || x > 183 { outside++ }
  END { print NR + 0, outside + 0 }')
read -r changed outside <<<"$changes"
((changed > 0)) || fail "HIGH SCORES shows no new name"
((outside == 0)) || fail "HIGH SCORES changed outside the name's place ($outside pixels)"

# The metadata, the desktop entry and the icons agree in the installed tree.
if command -v appstreamcli >/dev/null && ! appstreamcli validate-tree --no-net "$prefix" >"$work/appstream.log" 2>&1; then
  cat "$work/appstream.log"
  fail "appstreamcli validate-tree"
fi

[[ $(snapshot) == "$installed" ]] || fail "the install folder changed"
find "$prefix" -newer "$work/before.script" | grep -q . && fail "files in the install folder are newer than the runs"

# A per-user install over the player's record, twice (an upgrade).
record=$(od -c "$own")
for pass in install upgrade; do
  if ! cmake --install "$build" --prefix "$home/.local" >"$scratch/local-$pass.log" 2>&1; then
    cat "$scratch/local-$pass.log"
    fail "cmake --install --prefix ~/.local ($pass)"
    finish
  fi
  [[ $(od -c "$own" 2>&1) == "$record" ]] || fail "the $pass into ~/.local changed the player's High.dat"
done
grep -q '/High.dat$' "$build/install_manifest.txt" && fail "the install writes a High.dat"
[[ -n ${player[*]} ]] && chown -R nobody:nogroup "$home/.local"
prefix=$home/.local
run local "$(high_scores local)"
cmp -s "$work/after.screen" "$work/local.screen" || fail "the game installed in ~/.local does not show the player's record"

home=$scratch/read-only-home
mkdir -p "$home"
[[ -n ${player[*]} ]] && chown nobody:nogroup "$home"
chmod 555 "$home"
run read_only "$game"
reason=$(grep -c "the best result is not kept: cannot write $home/.local (Permission denied)" "$work/read_only.err")
[[ $reason == 1 ]] || fail "a read-only home is not told once on standard error: $(cat "$work/read_only.err")"
[[ -e $home/.local ]] && fail "the game wrote into a read-only home"
finish
