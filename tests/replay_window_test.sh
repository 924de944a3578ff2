#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game recorded in the real window, with real key events at real times,
# replays headless to the identical end: the same steps, and the same final
# screen to the byte (its digest). The same recording replays in the window
# at real speed, and Esc stops a replay there.
#
#   replay_window_test.sh PATH-TO-TAMAZKAZE GAME-FOLDER SCRATCH-DIR
#
# Nothing waits a fixed time for the game: every step waits, with a generous
# limit, for what the recording (written line by line) shows.
set -uo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  self=$(realpath "$0")
  game=$(realpath "$1")
  folder=$(realpath "$2")
  scratch=$(realpath -m "$3")
  rm -rf "$scratch" && mkdir -p "$scratch"
  cp "$folder/Levels.dat" "$folder/High.dat" "$scratch/" || exit 1
  TMZ_IN_XVFB=1 exec "$(dirname "$self")/window/xserver.sh" 1024x768 "$self" "$game" "$folder" "$scratch"
fi

game=$1
scratch=$3
cd "$scratch" || exit 1
export SDL_AUDIODRIVER=dummy
# shellcheck source=window/lib.sh
source "$(dirname "$(realpath "$0")")/window/lib.sh"

# A recording as it is written: while the run goes, the temporary file
# beside its name, which takes the name when the run ends.
being_written() {
  local f
  for f in "$1" "$1".tamazkaze-??????; do
    [[ -e "$f" ]] && { echo "$f"; return; }
  done
  echo "$1"
}

# Waits until FILE (or the temporary file it is written as) holds at least
# COUNT lines matching PATTERN.
await_lines() {
  local file=$1 pattern=$2 count=$3
  for _ in $(seq 600); do
    (($(grep -c -E "$pattern" "$(being_written "$file")" 2>/dev/null) >= count)) && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "$file: waited in vain for $count lines like '$pattern'"
  return 1
}

# Presses keys in the window, each once the recording shows the one before.
keys=0
press() {
  xdotool windowfocus --sync "$win" key "$1"
  keys=$((keys + 1))
  await_lines window.rec '^key ' "$keys"
}

# 1. Recording in the window: START, steering with a letter and Shift among
#    the arrows, then the window closes in the middle of play.
"$game" --data-dir . --mute --record window.rec >record.out 2>record.err &
pid=$!
if await_window && await_lines window.rec ' showMenu ' 1; then
  press Return
  await_lines window.rec ' playLoop ' 1
  press Right
  press Down
  press a
  press Shift_L
  press Right
  press Up
  # The worm crashes; the game then waits for Enter. The recording is kept
  # going for a while, so that the replay in the window below lasts long
  # enough to be stopped: this only makes the recording longer, however slow
  # the machine. Then SIGTERM ends the game as closing the window does.
  await_lines window.rec ' loseLife ' 1
  sleep 6
  kill -TERM "$pid"
  await_exit
  [[ "$status" == 143 ]] || fail "recording in the window: status $status"
fi
pid=
grep -q '^host window$' window.rec || fail "the recording does not say it was made in the window"
tail -1 window.rec | grep -q '^end .* exit=closed ' || fail "the recording does not end where the window closed"
recorded_screen=$(tail -1 window.rec | grep -o 'screen=[0-9a-f]*' | cut -d= -f2)

# 2. The headless replay ends on the same screen, after the same steps.
"$game" --data-dir . --headless --replay window.rec --verify >headless.out 2>headless.err
status=$?
[[ $status == 0 ]] || fail "headless replay: status $status: $(cat headless.out headless.err)"
grep -q "^screen $recorded_screen\$" headless.out || fail "headless replay: another final screen: $(cat headless.out)"

# 3. The window replays it at real speed to the same end.
"$game" --data-dir . --mute --replay window.rec --verify >window-replay.out 2>window-replay.err &
pid=$!
await_exit
[[ "$status" == 0 ]] || fail "window replay: status $status: $(cat window-replay.out window-replay.err)"
grep -q "^screen $recorded_screen\$" window-replay.out || fail "window replay: another final screen"

# 4. Esc stops a replay in the window; it then cannot be verified.
"$game" --data-dir . --mute --replay window.rec --verify >stopped.out 2>stopped.err &
pid=$!
if await_window; then
  xdotool windowfocus --sync "$win" key Escape
  await_exit
  [[ "$status" == 4 ]] || fail "replay stopped by Esc: status $status"
  grep -q "stopped by the player" stopped.out || fail "replay stopped by Esc: $(cat stopped.out)"
fi

if ((failures > 0)); then
  echo "the recordings are in $scratch"
  exit 1
fi
echo "replay window test passed"
