#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a real window under a virtual X server, looked at from outside
# through screenshots of the X server: the menu's colours and highlight, the
# keyboard (separate and keypad arrows), 4:3 letterboxing after a resize,
# the way out through END, SIGTERM, and the one-line complaint when
# there is no display at all.
#
#   window_test.sh PATH-TO-TAMAZKAZE SCRATCH-DIR
set -uo pipefail

if [[ -z "${TMZ_IN_XVFB:-}" ]]; then
  self=$(realpath "$0")
  game=$(realpath "$1")
  scratch=$(realpath -m "$2")
  rm -rf "$scratch" && mkdir -p "$scratch"
  cd "$scratch" || exit 1

  # Without any display the game says so in one sentence and fails.
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER timeout 30 "$game" --mute \
    >nodisplay.out 2>nodisplay.err
  status=$?
  if [[ $status -ne 1 || $(wc -l <nodisplay.err) -ne 1 || -s nodisplay.out ]] || ! grep -q -- "--headless" nodisplay.err; then
    echo "FAIL: without a display: status $status, standard error:"
    cat nodisplay.err
    exit 1
  fi

  TMZ_IN_XVFB=1 exec "$(dirname "$self")/window/xserver.sh" 1024x768 "$self" "$game" "$scratch"
fi

game=$1
scratch=$2
cd "$scratch" || exit 1
export SDL_AUDIODRIVER=dummy
# shellcheck source=window/lib.sh
source "$(dirname "$(realpath "$0")")/window/lib.sh"

# Screenshot of the whole X screen, cut to the window: sets wx wy ww wh.
shot() {
  geometry
  xwd -root -silent | convert xwd:- png:"$1.png"
  convert "$1.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage png:"$1-window.png"
}

# The picture's 4:3 area in the window: ax ay aw ah.
picture_area() {
  aw=$ww
  ah=$((ww * 240 / 320))
  if ((ah > wh)); then
    ah=$wh
    aw=$((wh * 320 / 240))
  fi
  ax=$(((ww - aw) / 2))
  ay=$(((wh - ah) / 2))
}

# Pixels of colour HEX (like 040818) in the rectangle W H X Y of an image.
count() {
  convert "$1" -crop "$3x$4+$5+$6" +repage -format %c histogram:info:- |
    awk -v hex="#$2" 'toupper($0) ~ toupper(hex) { n += $1 } END { print n + 0 }'
}

# Pixels of colour HEX in text row ROW (1..25) of the picture.
count_in_row() {
  local top=$((ay + ($2 - 1) * 8 * ah / 200)) bottom=$((ay + $2 * 8 * ah / 200))
  count "$1" "$3" "$aw" $((bottom - top)) "$ax" "$top"
}

readonly background=040818 # palette 0 = (1, 2, 6)
readonly highlight=FF0041   # palette 39 = (63, 0, 16)
readonly start_row=10 options_row=13

# Dark blue over most of the picture, the highlight on one menu row only.
check_menu() {
  local name=$1 lit=$2 unlit=$3
  picture_area
  local blue
  blue=$(count "$name-window.png" "$background" "$aw" "$ah" "$ax" "$ay")
  ((blue * 2 > aw * ah)) || fail "$name: dark blue covers only $blue of $((aw * ah)) pixels"
  local on off
  on=$(count_in_row "$name-window.png" "$lit" "$highlight")
  off=$(count_in_row "$name-window.png" "$unlit" "$highlight")
  ((on > 100)) || fail "$name: the highlight colour is not on text row $lit ($on pixels)"
  ((off == 0)) || fail "$name: the highlight colour is on text row $unlit too ($off pixels)"
}

# 1. A scripted run: Down moves the highlight to OPTIONS, Esc and Enter end
#    the game through END with status 0. The script's clock runs from the
#    game's start, so it leaves the highlight on OPTIONS long enough for a
#    window that a loaded machine maps late.
printf 'wait 2000\nkey down\nwait 30000\nkey esc\nkey enter\nwait 20000\n' >menu.script
"$game" --script menu.script >scripted.out 2>scripted.err &
pid=$!
if await_window; then
  sleep 4
  shot scripted
  check_menu scripted "$options_row" "$start_row"
  await_exit
  [[ "$status" == 0 ]] || fail "scripted run: status $status"
fi
cleanup

# 2. The keyboard: the separate Down arrow, then the keypad's Up with Num
#    Lock off; a resize keeps 4:3 with black bars; Esc, Enter end the game.
"$game" --mute >keys.out 2>keys.err &
pid=$!
if await_window; then
  sleep 1.5
  xdotool windowfocus --sync "$win" key Down
  sleep 1.5
  shot down
  check_menu down "$options_row" "$start_row"

  xdotool key KP_Up
  sleep 1.5
  shot keypad_up
  check_menu keypad_up "$start_row" "$options_row"

  xdotool windowsize --sync "$win" 1000 500
  sleep 1.5
  shot resized
  picture_area
  ((ww == 1000 && wh == 500)) || fail "resized: the window is ${ww}x${wh}"
  check_menu resized "$start_row" "$options_row"
  black=$(count resized-window.png 000000 "$ax" "$wh" 0 0)
  ((black == ax * wh)) || fail "resized: the bar left of the picture is not black ($black of $((ax * wh)) pixels)"

  xdotool key Escape Return
  await_exit
  [[ "$status" == 0 ]] || fail "END by the keyboard: status $status"
fi
cleanup

# 3. What is drawn part by part as the picture changes is what a whole
#    redraw draws: after the highlight moved a hundred times (its parts go
#    round the window's shared memory several times), the window is the
#    same to the pixel once it was unmapped and mapped again, which draws
#    it all anew.
"$game" --mute --no-focus-pause >parts.out 2>parts.err &
pid=$!
if await_window; then
  sleep 1.5
  read -ra moves <<<"$(printf 'Down Up %.0s' $(seq 50)) Down"
  xdotool windowfocus --sync "$win" key "${moves[@]}"
  sleep 1.5
  shot parts
  check_menu parts "$options_row" "$start_row"
  xdotool windowunmap --sync "$win" windowmap --sync "$win"
  sleep 1.5
  shot whole
  differing=$(compare -metric AE parts-window.png whole-window.png null: 2>&1)
  [[ "$differing" == 0 ]] || fail "drawn in parts: $differing pixels differ from the window drawn whole"
fi
cleanup

# 4. SIGTERM ends the game as closing the window does, at once, with the
#    shell's status for the signal, 143.
"$game" --mute >closed.out 2>closed.err &
pid=$!
if await_window; then
  sleep 1
  kill -TERM "$pid"
  await_exit
  [[ "$status" == 143 ]] || fail "SIGTERM: status $status"
fi

if ((failures > 0)); then
  echo "screenshots are in $scratch"
  exit 1
fi
echo "window test passed"
