#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Key to picture in the window: presses keys through XTEST at random phases
# (build/bench/press_keys) and reads the game's picture log (TMZ_PRESENT_LOG)
# for when the first picture showing each key's effect was handed to the
# display. Prints, per state, the median and 90th percentile of that time,
# of the floor the game's own rules impose, and of the excess over it.
#
# Menu: Down and Up move the highlight; the floor is 0. Play at speed S: the
# worm waits at its start cell, Down sets it going and the picture that
# first shows it below that cell is the effect; the floor is the wait for
# the next step's key read plus that step's 9 - S frames of pacing. Then
# "+" or "-" sets up a level afresh and the worm waits again.
#
#   bench/key_latency.sh BUILD-DIR [PRESSES] [STATE...]   (states: menu play1 .. play8)
set -euo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  export TMZ_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$(realpath "$0")" "$@"
fi

build=$(realpath "$1")
presses=${2:-60}
shift $(($# < 2 ? $# : 2))
states=("$@")
[[ ${#states[@]} -eq 0 ]] && states=(menu play5 play8)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"
keep_game_files_in "$work"
cp "$build/game/Levels.dat" "$build/game/High.dat" "$work/"

steps_for() {
  local state=$1 speed
  echo "wait 3000"
  if [[ $state == menu ]]; then
    for _ in $(seq "$presses"); do printf 'rest 150 400\nDown\nrest 150 400\nUp\n'; done
    return
  fi
  speed=${state#play}
  printf 'Down\nwait 200\nReturn\nwait 200\n'
  for _ in $(seq $((speed - 5))); do printf 'Right\nwait 100\n'; done
  for _ in $(seq $((5 - speed))); do printf 'Left\nwait 100\n'; done
  printf 'Escape\nwait 300\nUp\nwait 200\nReturn\nwait 500\n'
  local step_ms=$(((9 - speed) * 1000 / 70))
  for i in $(seq "$presses"); do
    printf 'rest 300 700\nDown\nwait %d\n' $((3 * step_ms + 100))
    if ((i % 2)); then echo KP_Add; else echo KP_Subtract; fi
  done
}

printf '%-8s %7s %19s %19s %19s\n' state presses "to picture ms" "floor ms" "excess ms"
printf '%-8s %7s %19s %19s %19s\n' "" "" "median  p90" "median  p90" "median  p90"
for state in "${states[@]}"; do
  rm -f "$work/present.log"
  (cd "$work" && TMZ_PRESENT_LOG=present.log exec "$build/game/tamazkaze") &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^TAMAZKAZE$' >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdotool search --onlyvisible --name '^TAMAZKAZE$' windowfocus --sync >/dev/null 2>&1 || true
  steps_for "$state" | "$build/bench/press_keys" "$RANDOM" >"$work/presses.txt"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v state="$state" '
    function pct(a, n, p,   i, j, t, k) {
      for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      k = int(p * n + 0.999999); if (k < 1) k = 1; return a[k]
    }
    function frameStart(f) { return int(f * 1193182 / 70) }
    function frameAt(c,   f) { f = int(c * 70 / 1193182); while (frameStart(f + 1) <= c) f++; while (frameStart(f) > c) f--; return f }
    FNR == NR { pressAt[++np] = $1; pressKey[np] = $2; next }
    $1 == "origin" { origin = $2; next }
    {
      nq++; shownAt[nq] = $1; below[nq] = 0
      for (i = 2; i <= NF; i++) {
        split($i, r, ",")
        if (r[1] < 32 && r[1] + r[3] > 16 && r[2] <= 48 && r[2] + r[4] > 48 && r[3] * r[4] < 20000) below[nq] = 1
      }
    }
    END {
      speed = (state == "menu") ? 0 : substr(state, 5) + 0
      n = 0
      for (p = 1; p <= np; p++) {
        if (state == "menu" && pressKey[p] != "Down" && pressKey[p] != "Up") continue
        if (pressKey[p] == "Return") returns++
        if (state != "menu" && (pressKey[p] != "Down" || returns < 2)) continue  # the menu and options first
        last = 0; effect = 0
        for (q = 1; q <= nq; q++) {
          if (shownAt[q] < pressAt[p]) { last = q; continue }
          if (state == "menu" || below[q]) { effect = q; break }
        }
        if (!effect) continue
        measured = (shownAt[effect] - pressAt[p]) / 1e6
        floor_ms = 0
        if (state != "menu" && last) {
          frames = 9 - speed
          m = (pressAt[p] - origin) * 1193182 / 1e9
          f = frameAt((shownAt[last] - origin) * 1193182 / 1e9)
          do { f += frames } while (frameStart(f) < m)
          floor_ms = (frameStart(f + frames) - m) / 1193182 * 1000
        }
        n++; a[n] = measured; b[n] = floor_ms; c[n] = measured - floor_ms
      }
      if (n == 0) { printf "%-8s %7d (no presses matched)\n", state, 0; exit }
      m1 = pct(a, n, 0.5); p1 = pct(a, n, 0.9); m2 = pct(b, n, 0.5); p2 = pct(b, n, 0.9); m3 = pct(c, n, 0.5); p3 = pct(c, n, 0.9)
      printf "%-8s %7d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", state, n, m1, p1, m2, p2, m3, p3
    }' "$work/presses.txt" "$work/present.log"
done
