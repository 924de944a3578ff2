# SPDX-License-Identifier: GPL-3.0-or-later
# The pieces every window test uses, sourced by them: failures counted, the
# game's process (`pid`) waited for or stopped, its window found and
# measured. Nothing here waits a fixed time: each wait polls with a limit.

failures=0
pid=

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Stops the game if it still runs (also when the test ends).
cleanup() { [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; }
trap cleanup EXIT

# Waits up to SECONDS (60) for the game's window to be mapped; sets `win`.
await_window() {
  local seconds=${1:-60}
  win=
  for _ in $(seq $((seconds * 10))); do
    win=$(xdotool search --onlyvisible --name '^TAMAZKAZE' 2>/dev/null | head -1)
    [[ -n "$win" ]] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      fail "the game ended (status $?) before its window was seen"
      pid=
      return 1
    fi
    sleep 0.1
  done
  fail "no window appeared in $seconds s"
  return 1
}

# Waits up to SECONDS (120) for the game to end by itself; sets `status`.
await_exit() {
  local seconds=${1:-120}
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      pid=
      return 0
    fi
    sleep 0.1
  done
  status=timeout
}

# The window's size and place: ww wh wx wy.
geometry() {
  local info
  info=$(xwininfo -id "$win")
  wx=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  wy=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  ww=$(awk '/Width:/ { print $NF }' <<<"$info")
  wh=$(awk '/Height:/ { print $NF }' <<<"$info")
}
