#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound's lag in the window: the game plays the pause tone a dozen
# times (Enter in play, Enter again), once headless into a WAV file and
# once in the window with SDL's disk audio driver. The window run's --stats
# give the lag from each change's machine time to the callback that hands
# its first sample to the device, and its ratio to the lead; the two
# recordings are compared note by note, so a lost note, an extra one or a
# changed length shows. The disk driver paces itself by sleeping, so its
# clock drifts by some per cent against the system clock: the mapping has
# to absorb that.
#
#   bench/sound_latency.sh BUILD-DIR
set -euo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  export TMZ_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$(realpath "$0")" "$@"
fi

build=$(realpath "$1")
work=$(mktemp -d)
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"
keep_game_files_in "$work"
cp "$build/game/Levels.dat" "$build/game/High.dat" "$work/"
cd "$work"
[[ -n "${KEEP:-}" ]] && echo "work in $work"
{
  echo "key enter"
  echo "wait 300"
  for _ in $(seq 12); do printf 'key enter\nwait 700\nkey enter\nwait 733\n'; done
} >script.txt

"$build/game/tamazkaze" --headless --script script.txt --wav headless.wav
# The device closes in silence and the disk driver starts its file afresh
# at each opening, so it writes into a pipe whose reader keeps every
# opening's samples, one after another: the closed stretches are cut out.
mkfifo window.fifo
cat <>window.fifo >window.raw &
reader=$!
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=window.fifo "$build/game/tamazkaze" --stats --script script.txt \
  >stats.txt 2>/dev/null
sleep 0.5
kill "$reader"
grep '^sound:' stats.txt
# The anchor: the lead, which is all a change placed exactly in time lags.
awk '/^sound:/ {
  for (i = 1; i <= NF; i++) { if ($i == "lead") lead = $(i + 1); if ($i == "median") median = $(i + 1) }
  if (lead > 0) printf "median lag over the lead (%.1f ms): %.2f\n", lead, median / lead
}' stats.txt

"$build/bench/onsets" headless.wav 44100 >headless.txt
"$build/bench/onsets" window.raw 48000 >window.txt
# Lengths in the window's recording are on the disk driver's clock; its
# pace against the machine clock is the ratio of the spans while the device
# stayed open (the first two notes, as it closes between the tones).
paste headless.txt window.txt | awk '
  NF == 4 {
    n++
    if (n == 1) { h1 = $1; w1 = $3 }
    if (n == 1 || $1 - h1 < 200) { hn = $1 + $2; wn = $3 + $4 }
    l = $4 - $2; if (l < 0) l = -l; if (l > len) len = l; sum += l
  }
  NF != 4 { odd++ }
  END {
    pace = (hn > h1) ? (wn - w1) / (hn - h1) : 1
    printf "notes: %d in both, %d in one only; the disk driver ran at %.3f of the machine clock'"'"'s pace\n", n, odd, pace
    printf "note lengths differ by %.1f ms on average, %.1f ms at most\n", n ? sum / n : 0, len
  }'
