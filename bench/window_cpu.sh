#!/bin/bash
# Measures the processor time of the game in its window, state by state,
# side by side with a bare native 70 Hz sleeper started at the same moment
# (build/bench/bare_sleeper), and prints both and their ratio, with the
# pictures shown per second from the game's --stats.
#
#   bench/window_cpu.sh BUILD-DIR [SECONDS] [STATE...]
#
# States: menu, menu-mute, play1 .. play8 (the worm goes round level 1 at
# that speed), credits. Default: menu play1 play5 play8 credits. The window
# is the default 960 x 720 one; WINDOW=320x240 resizes it first. Sound goes
# to SDL's dummy driver unless SDL_AUDIODRIVER is set, so the audio thread's
# work is counted too. Runs under a virtual X server of its own.
set -euo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  export TMZ_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$(realpath "$0")" "$@"
fi

build=$(realpath "$1")
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
states=("$@")
[[ ${#states[@]} -eq 0 ]] && states=(menu play1 play5 play8 credits)
game=${GAME:-$build/game/tamazkaze}  # GAME=... measures another build of the game
sleeper=$build/bench/bare_sleeper
stats=()
"$game" --help | grep -q -- --stats && stats=(--stats)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Seconds before measuring: the window settles; in the menu and the
# credits the sound device is closed after five seconds of silence (a
# thread that ends while measuring would take its time with it).
settle_for() { [[ $1 == play* ]] && echo 3 || echo 7; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/game/Levels.dat" "$build/game/High.dat" "$work/"

# Processor time of all the game's threads so far, in seconds (scheduler
# figures, to the nanosecond).
cpu_seconds() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.6f", ns / 1e9 }'; }

# The keys that take the worm round level 1's outer ring at `speed`, from
# the start cell: right to column 62, down to row 37, left, up, and again.
play_script() {
  local speed=$1 total=$2
  awk -v speed="$speed" -v total="$total" 'BEGIN {
    hz = 1193182; frames = 9 - speed
    printf "key down enter"; for (i = 5; i < speed; i++) printf " right"; for (i = speed; i < 5; i++) printf " left"
    printf " esc\nwait 100\nkey up enter\n"
    t0 = int(100 * hz / 1000); f0 = int(t0 * 70 / hz)
    ms = 100; step = 2; leg = 0
    split("right down left up", turn, " "); split("58 29 58 29", len, " ")
    while (1) {
      # The key for `step` goes in just after step - 1 read its key.
      read = step == 2 ? t0 : int((f0 + (step - 2) * frames) * hz / 70)
      at = int(read * 1000 / hz) + 2
      if (at > total * 1000) break
      printf "wait %d\nkey %s\n", at - ms, turn[leg + 1]; ms = at
      step += len[leg + 1]; leg = (leg + 1) % 4
    }
    printf "wait %d\n", total * 1000 - ms
  }'
}

state_script() {
  local total=$1
  case $2 in
    menu | menu-mute) echo "wait $((total * 1000))" ;;
    credits) printf 'key down down down enter\nwait %d\n' $((total * 1000)) ;;
    play[1-8]) play_script "${2#play}" "$total" ;;
    *) echo "unknown state $2" >&2; exit 2 ;;
  esac
}

printf '%-10s %9s %10s %7s %11s\n' state "game %" "sleeper %" ratio "pictures/s"
for state in "${states[@]}"; do
  settle=$(settle_for "$state")
  total=$((seconds + settle + 2))
  state_script "$total" "$state" >"$work/script.txt"
  extra=()
  [[ $state == menu-mute ]] && extra=(--mute)
  (cd "$work" && exec "$game" "${stats[@]}" --script script.txt "${extra[@]}" >"$work/stats.txt" 2>&1) &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --name '^TAMAZKAZE$' >/dev/null 2>&1 && break
    sleep 0.05
  done
  if [[ -n "${WINDOW:-}" ]]; then
    xdotool search --name '^TAMAZKAZE$' windowsize --sync "${WINDOW%x*}" "${WINDOW#*x}" >/dev/null 2>&1 || true
  fi
  sleep "$settle"
  g0=$(cpu_seconds "$pid")
  t0=$(date +%s.%N)
  a=$("$sleeper" "$seconds")
  g1=$(cpu_seconds "$pid")
  t1=$(date +%s.%N)
  wait "$pid" || true
  shown=$(awk '/^pictures shown:/ { gsub(/[()]/, ""); print $7 }' "$work/stats.txt")
  awk -v g0="$g0" -v g1="$g1" -v a="$a" -v t0="$t0" -v t1="$t1" -v state="$state" -v shown="${shown:-?}" 'BEGIN {
    wall = t1 - t0; game = 100 * (g1 - g0) / wall; anchor = 100 * a / wall
    printf "%-10s %9.2f %10.2f %7.2f %11s\n", state, game, anchor, game / anchor, shown
  }'
done
