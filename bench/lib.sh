# SPDX-License-Identifier: GPL-3.0-or-later
# What the window benchmarks share, sourced by them: a virtual X server of
# their own whose processor time is counted with the game's, the
# processor time of a process's threads, and min/median/max of figures.

# Starts a virtual X server on a free display (WIDTHxHEIGHT, default
# 1024x768, black root); sets DISPLAY and `xserver` (its process id). Stopped when the
# script ends.
start_x_server() {
  local size=${1:-1024x768} dir
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
  xserver=$!
  # shellcheck disable=SC2064
  trap "kill $xserver 2>/dev/null; wait $xserver 2>/dev/null; rm -rf '$dir'" EXIT
  for _ in $(seq 600); do
    [[ -s "$dir/display" ]] && break
    if ! kill -0 "$xserver" 2>/dev/null; then
      cat "$dir/server.log" >&2
      echo "the virtual X server did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(tr -d '\n' <"$dir/display")
  export DISPLAY
}

# Keeps the game's settings and record in DIR, away from the player's own:
# a window saved whole-screen, say, would change what is measured, and the
# runs would change the player's files.
keep_game_files_in() {
  export XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data"
}

# Each thread of PID so far: "TID NAME NANOSECONDS RUNS" lines, RUNS being
# the times it was put on a processor, that is its wake-ups and
# preemptions (a thread that ends meanwhile has no name or figures).
thread_cpu() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ 2>/dev/null <"$task/comm")" "$(awk '{ print $1, $3 }' "$task/schedstat" 2>/dev/null)"
  done
}

# Reads numbers, one a line; prints "min median max".
min_median_max() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "? ? ?"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3g %.3g %.3g\n", v[1], m, v[NR]
  }'
}

# Waits up to ten seconds for the game's window to be mapped.
await_game_window() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^TAMAZKAZE$' >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}
