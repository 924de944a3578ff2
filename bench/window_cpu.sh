#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the game in its window costs the machine, state by state: the
# processor time of all its threads plus the X server's, side by side with
# a bare native 70 Hz sleeper started at the same moment
# (build/bench/bare_sleeper). Prints, over RUNS runs of each state, the
# ratio of game plus X server to the sleeper as min/median/max, the
# medians of the shares, and each thread's median share with the times a
# second it was put on a processor (its wake-ups, mostly). The game's total
# is its process clock, which counts the threads that ended meanwhile too
# (an audio thread ends whenever its device closes); "ended" is their share.
#
#   bench/window_cpu.sh BUILD-DIR [SECONDS] [STATE...]
#
# States: menu, menu-mute, credits, and play1 .. play8: a whole game the
# autoplayer played at that speed (build/tools/autoplay), replayed in the
# window at real speed, keys arriving at their times, the sound device
# opened for every sound as in real play. Default: menu play1 play8.
# RUNS (default 3) runs of each state; WINDOW=320x240 resizes the window
# first; GAME=... measures another build of the game. Sound goes to SDL's
# dummy driver unless SDL_AUDIODRIVER is set (its thread wakes for every
# buffer, as a sound card's does). Runs on a virtual X server of its own,
# whose processor time is counted.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source=lib.sh
source "$here/lib.sh"

build=$(realpath "$1")
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
states=("$@")
[[ ${#states[@]} -eq 0 ]] && states=(menu play1 play8)
runs=${RUNS:-3}
game=$(realpath "${GAME:-$build/game/tamazkaze}")
sleeper=$build/bench/bare_sleeper
process_cpu=$build/bench/process_cpu
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
keep_game_files_in "$work"
start_x_server
trap 'kill "$xserver" 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/game/Levels.dat" "$build/game/High.dat" "$work/"

# Seconds before measuring: the window settles; in the menu and the
# credits the sound device closes after the title's tune.
settle_for() { [[ $1 == play* ]] && echo 3 || echo 5; }

arguments_for() {
  local state=$1
  case $state in
    menu) echo "--script menu.txt" ;;
    menu-mute) echo "--script menu.txt --mute" ;;
    credits) echo "--script credits.txt" ;;
    play[1-8])
      [[ -f $work/$state.tmzrec ]] ||
        "$build/tools/autoplay" --speed "${state#play}" --folder "$work" --record "$work/$state.tmzrec" >/dev/null
      echo "--replay $state.tmzrec"
      ;;
    *) echo "unknown state $state" >&2; exit 2 ;;
  esac
}
echo "wait 3600000" >"$work/menu.txt"
printf 'key down down down enter\nwait 3600000\n' >"$work/credits.txt"

printf '%-9s %22s %8s %8s %10s   %s\n' state "(game+X)/sleeper" "game %" "X %" "sleeper %" "threads: median % of a core (runs a second)"
printf '%-9s %22s\n' "" "min median max"
for state in "${states[@]}"; do
  read -ra extra <<<"$(arguments_for "$state")"
  : >"$work/rows.txt"
  for run in $(seq "$runs"); do
    (cd "$work" && exec "$game" "${extra[@]}" >/dev/null 2>"$work/game.err") &
    pid=$!
    await_game_window || { echo "$state: no window" >&2; cat "$work/game.err" >&2; exit 1; }
    if [[ -n "${WINDOW:-}" ]]; then
      xdotool search --name '^TAMAZKAZE$' windowsize --sync "${WINDOW%x*}" "${WINDOW#*x}" >/dev/null 2>&1 || true
    fi
    sleep "$(settle_for "$state")"
    thread_cpu "$pid" >"$work/t0.txt"
    read -r g0 x0 < <("$process_cpu" "$pid" "$xserver" | paste -sd' ')
    t0=$(date +%s.%N)
    a=$("$sleeper" "$seconds")
    t1=$(date +%s.%N)
    read -r g1 x1 < <("$process_cpu" "$pid" "$xserver" | paste -sd' ')
    thread_cpu "$pid" >"$work/t1.txt"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # One row per run: wall, sleeper, X server, then thread label and ns.
    awk -v pid="$pid" -v wall="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" -v a="$a" -v x="$(awk -v a="$x0" -v b="$x1" 'BEGIN { print b - a }')" -v game="$(awk -v a="$g0" -v b="$g1" 'BEGIN { print b - a }')" '
      FNR == NR { before[$1] = $3; runsBefore[$1] = $4; next }
      {
        d = $3 - before[$1]
        r = $4 - runsBefore[$1]
        # The main thread reads the events (and shows the pictures the game
        # thread does not); SDL names its audio thread; of the others the
        # busiest is the game thread.
        if ($1 == pid) { display += d; displayRuns += r }
        else if ($2 ~ /^SDLAudio/) { audio += d; audioRuns += r }
        else { rest[$1] = d; restRuns[$1] = r; if (d > most) { most = d; gameTid = $1 } }
      }
      END {
        for (t in rest) if (t != gameTid) other += rest[t]
        # Column 8: the threads that ended meanwhile; 9: the game'"'"'s total;
        # the runs a second follow.
        ended = game - (most + display + audio + other) / 1e9
        printf "%s %s %s %s %s %s %s %s %s %s %s %s\n", wall, a, x, most / 1e9, display / 1e9, audio / 1e9, other / 1e9,
          (ended > 0 ? ended : 0), game, restRuns[gameTid] / wall, displayRuns / wall, audioRuns / wall
      }' "$work/t0.txt" "$work/t1.txt" >>"$work/rows.txt"
  done
  ratios=$(awk '{ print ($9 + $3) / $2 }' "$work/rows.txt" | min_median_max)
  awk -v state="$state" -v ratios="$ratios" '
    function median(col,   i, j, t, v, n) {
      n = 0; for (i = 1; i <= NR_; i++) v[++n] = 100 * row[i, col] / row[i, 1]
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function medianOf(col,   i, j, t, v, n) {
      n = 0; for (i = 1; i <= NR_; i++) v[++n] = row[i, col]
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { NR_ = NR; for (i = 1; i <= NF; i++) row[NR, i] = $i }
    END {
      printf "%-9s %22s %8.3f %8.3f %10.4f   game %.3f (%.0f/s), display %.3f (%.0f/s), audio %.3f (%.0f/s), other %.3f, ended %.3f\n",
        state, ratios, median(9), median(3), median(2), median(4), medianOf(10), median(5), medianOf(11), median(6),
        medianOf(12), median(7), median(8)
    }' "$work/rows.txt"
done
