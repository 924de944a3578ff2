#!/bin/bash
# Measures how much processor time the game uses while it waits on the main
# menu in a window: runs it under a virtual X server for a while and reads
# its user and system time from /proc. A waiting game should use next to
# nothing (well under 2 % of one core).
#
#   bench/menu_cpu.sh PATH-TO-TAMAZKAZE [SECONDS] [extra game options...]
#
# Sound goes to SDL's dummy driver unless SDL_AUDIODRIVER is set, so the
# audio callback's work is counted too.
set -euo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  export TMZ_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$(realpath "$0")" "$@"
fi

game=$(realpath "$1")
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cd "$(dirname "$game")"
"$game" "$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# Wait for the window, then for the title to give way to the menu.
for _ in $(seq 100); do
  xdotool search --name '^TAMAZKAZE$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 3

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N)
c0=$(cpu_ticks)
sleep "$seconds"
c1=$(cpu_ticks)
t1=$(date +%s.%N)
threads=$(ls "/proc/$pid/task" | wc -l)

awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v n="$threads" 'BEGIN {
  wall = t1 - t0
  printf "menu: %.2f s of processor time in %.1f s of real time: %.2f %% of one core (%d threads)\n", c / hz, wall, 100 * c / hz / wall, n
}'

# Leave through END: Esc highlights it, Enter fades out and ends the game.
xdotool search --name '^TAMAZKAZE$' windowfocus --sync key Escape Return >/dev/null 2>&1 || true
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
