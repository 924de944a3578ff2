#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's comforts, tried with real key events on a desktop with a
# window manager (run it through session.sh) and looked at from outside
# through screenshots of the X server:
#
#  1. the whole-block scaling modes show every source pixel as the same
#     block, in a window and on the whole screen; F12 writes numbered
#     screenshots with the bytes of the headless `shot` and
#     never write over a file; Alt+Enter and F11 toggle the whole screen
#     without the game seeing Enter (END stays highlighted, the game runs);
#  2. a game in the background is held: no machine time passes, the
#     picture shows it dimmed, and after it is back every scripted shot is
#     the headless one of the same moment, so the worm and the apple timer
#     went on from where they were; minimised, the same;
#     a stop signal ends a held game at once, with its status; a stall
#     (the process stopped) is held as well;
#  3. with --no-focus-pause the game plays on in the background.
#
#   comforts_test.sh PATH-TO-TAMAZKAZE SCRATCH-DIR
set -uo pipefail

game=$(realpath "$1")
scratch=$(realpath -m "$2")
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
game_dir=$(dirname "$game")
export SDL_AUDIODRIVER=dummy
# shellcheck source=lib.sh
source "$(dirname "$(realpath "$0")")/lib.sh"
logo=

step() { echo "$(date +%T) $*"; }

# The game and the logo's screenshot run, if they still run.
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  [[ -n "$logo" ]] && kill "$logo" 2>/dev/null
}

# A folder for one run, with the game's files.
folder() {
  mkdir -p "$1" && cp "$game_dir/Levels.dat" "$game_dir/High.dat" "$1/"
}

# Polls COMMAND... every 0.1 s for up to SECONDS; true once it succeeds.
within() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

size_is() {
  geometry
  [[ "$ww" == "$1" && "$wh" == "$2" ]]
}

# Screenshot of the X screen cut to the window: NAME.png.
shot() {
  geometry
  xwd -root -silent | convert xwd:- -crop "${ww}x${wh}+${wx}+${wy}" +repage png:"$1.png"
}

title_is() { [[ "$(xdotool getwindowname "$win" 2>/dev/null)" == "$1" ]]; }

# Whether the window shows the 320 x 200 picture REF with every source
# pixel a block of exactly SX x SY screen pixels, centred, and pure black
# around it.
shows() {
  local ref=$1 sx=$2 sy=$3
  shot now
  local w=$((320 * sx)) h=$((200 * sy))
  local x=$(((ww - w) / 2)) y=$(((wh - h) / 2))
  convert "$ref" -sample "${w}x${h}!" expected.png
  convert now.png -crop "${w}x${h}+${x}+${y}" +repage picture.png
  local differ
  differ=$(compare -metric AE expected.png picture.png null: 2>&1)
  [[ "$differ" == 0 ]] || return 1
  local border
  border=$(convert now.png -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" -format "%[max]" info:)
  [[ "$border" == 0 ]]
}

expect_shows() {
  local what=$1
  shift
  if ! within 30 shows "$@"; then
    fail "$what: the window does not show $1 in blocks of $2 x $3"
    cp now.png "fail-$failures.png"
  fi
}

said() { grep -q -- "$1" "$2"; }

# Pixels of colour HEX (like 606060) in the image FILE.
count() {
  convert "$1" -format %c histogram:info:- | awk -v hex="#$2" 'toupper($0) ~ toupper(hex) { n += $1 } END { print n + 0 }'
}

# Takes the screenshot NAME and tells whether it shows the picture dimmed:
# the white walls as grey 96, nothing white.
dimmed() {
  shot "$1"
  walls=$(count "$1.png" 606060)
  white=$(count "$1.png" FFFFFF)
  ((walls > 1000 && white == 0))
}

# References: the menu with START and with END highlighted, headless.
folder refs
printf 'wait 5000\nshot start.png\nkey esc\nwait 3000\nshot end.png\n' >refs/refs.script
(cd refs && "$game" --headless --script refs.script) || fail "the headless references"

# 1. Scaling, screenshots, the whole screen.
step "scaling, screenshots, the whole screen"
folder one
mkdir -p pictures/tamazkaze
printf 'mine' >pictures/tamazkaze/tamazkaze-0002.png
(cd one && XDG_PICTURES_DIR="$scratch/pictures" exec "$game" --square-pixels --scale 3 2>game.err) &
pid=$!
if await_window; then
  xdotool windowactivate --sync "$win"
  within 10 size_is 960 720 || fail "square pixels: the window is ${ww}x${wh}, not 960x720"
  expect_shows "square pixels in a window" refs/start.png 3 3

  xdotool key F12
  within 10 said "tamazkaze-0001.png" one/game.err || fail "F12 named no screenshot: $(cat one/game.err)"
  within 5 title_is "TAMAZKAZE - screenshot in $scratch/pictures/tamazkaze" ||
    fail "F12: the title does not say where: $(xdotool getwindowname "$win")"
  # (Print Screen is the desktop's own here, as on many desktops.)
  xdotool key F12
  within 10 said "tamazkaze-0003.png" one/game.err || fail "F12 again named no screenshot: $(cat one/game.err)"
  for n in 0001 0003; do
    cmp -s "pictures/tamazkaze/tamazkaze-$n.png" refs/start.png || fail "screenshot $n differs from the headless shot"
    size=$(identify -format %wx%h "pictures/tamazkaze/tamazkaze-$n-4x3.png" 2>&1)
    [[ $size == 1600x1200 ]] || fail "the 4:3 screenshot $n is $size, not 1600x1200"
  done
  [[ "$(cat pictures/tamazkaze/tamazkaze-0002.png)" == mine ]] || fail "a screenshot was written over tamazkaze-0002.png"
  [[ ! -e pictures/tamazkaze/tamazkaze-0004.png ]] || fail "more screenshots than keys"

  xdotool key Escape
  expect_shows "END highlighted" refs/end.png 3 3

  # Alt+Enter: the whole screen, and END is still only highlighted.
  xdotool key alt+Return
  within 20 size_is 1920 1080 || fail "Alt+Enter: the window is ${ww}x${wh}, not the whole screen"
  expect_shows "square pixels on the whole screen" refs/end.png 5 5
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "Alt+Enter ended the game"
  expect_shows "END still highlighted after Alt+Enter" refs/end.png 5 5

  # Shift+F11 twice: 4:3, then 4:3 in whole blocks of 4 x 5 on 1080 lines.
  xdotool key shift+F11
  within 10 said "scaling: 4:3$" one/game.err || fail "Shift+F11 did not turn to 4:3"
  xdotool key shift+F11
  within 10 said "scaling: 4:3 in whole blocks" one/game.err || fail "Shift+F11 did not turn to whole blocks"
  expect_shows "4:3 in whole blocks on the whole screen" refs/end.png 4 5

  # F11: back in the window, where whole 4:3 blocks do not fit.
  xdotool key F11
  within 20 size_is 960 720 || fail "F11: the window is ${ww}x${wh}, not 960x720 again"
  expect_shows "4:3 in whole blocks in a window" refs/end.png 3 3

  # Enter on END ends the game: the keys still reach it.
  xdotool key Return
  await_exit 30
  [[ "$status" == 0 ]] || fail "END after the window's keys: status $status"
  # The window's settings are kept as the window left them.
  settings=$XDG_CONFIG_HOME/tamazkaze/settings.conf
  for line in "fullscreen = no" "scaling = whole-blocks" "window = 960x720"; do
    grep -q "^$line " "$settings" 2>/dev/null || fail "the kept settings lack \"$line\": $(cat "$settings" 2>&1)"
  done
  # Kept for a look; the later runs start from no settings.
  mv "$settings" "$scratch/settings.conf" 2>/dev/null
fi
cleanup
pid=

# 2. A game held in the background. The script starts a game and steers
#    the worm round a square, a turn a second, with a shot before each.
script() {
  printf 'wait 3000\nkey enter\nwait 1500\nkey right\n'
  local turns=(down left up right)
  for i in $(seq 20); do
    printf 'wait 1000\nshot s%02d.png\nkey %s\n' "$i" "${turns[$(((i - 1) % 4))]}"
  done
}
script >focus.script
# 3000 + 1500 + 20 x 1000 ms of machine time.
readonly script_seconds=24
folder refs2
(cd refs2 && "$game" --headless --script ../focus.script) || fail "the headless run of the steering script"

xlogo -geometry 100x100+1800+900 2>/dev/null &
logo=$!
logo_win=$(xdotool search --sync --onlyvisible --name '^xlogo$' | head -1)

step "a game held in the background"
folder two
start=$(date +%s)
# The headless clock's time of day, so the apples fall alike.
(cd two && exec "$game" --start-time 12:00:00.00 --script ../focus.script 2>game.err) &
pid=$!
if await_window; then
  xdotool windowactivate --sync "$win"
  within 30 test -e two/s03.png || fail "the scripted game did not get going"
  # Into the background while the worm moves.
  xdotool windowactivate --sync "$logo_win"
  within 10 title_is "TAMAZKAZE (paused)" || fail "focus lost: the window does not say it is paused"
  within 10 dimmed held-a || fail "the held picture is not dimmed ($walls grey, $white white pixels)"
  held=$(ls two/s*.png | wc -l)
  sleep 17 # longer than an apple lasts
  shot held-b
  [[ "$(ls two/s*.png | wc -l)" == "$held" ]] || fail "machine time passed in the background"
  [[ "$(compare -metric AE held-a.png held-b.png null: 2>&1)" == 0 ]] || fail "the held picture changed"

  # Back in front, it waits for a key, which the game does not get.
  xdotool windowactivate --sync "$win"
  within 10 title_is "TAMAZKAZE (paused) - press a key" || fail "focus back: the window does not ask for a key"
  # "press a key" in white over the dimmed picture.
  prompted() {
    shot prompt
    walls=$(count prompt.png 606060)
    white=$(count prompt.png FFFFFF)
    ((walls > 1000 && white > 100))
  }
  within 10 prompted || fail "focus back: no words over the dimmed picture ($walls grey, $white white pixels)"
  sleep 2
  [[ "$(ls two/s*.png | wc -l)" == "$held" ]] || fail "machine time passed before the key"
  xdotool key space
  within 10 title_is "TAMAZKAZE" || fail "focus back and a key: the window still says it is paused"
  step "minimised"
  # Minimised, the same.
  within 30 test -e two/s12.png || fail "the game did not go on after the focus came back"
  xdotool windowminimize --sync "$win"
  within 10 title_is "TAMAZKAZE (paused)" || fail "minimised: the window does not say it is paused"
  held=$(ls two/s*.png | wc -l)
  sleep 3
  [[ "$(ls two/s*.png | wc -l)" == "$held" ]] || fail "machine time passed while minimised"
  xdotool windowactivate --sync "$win"
  within 10 title_is "TAMAZKAZE (paused) - press a key" || fail "back from minimised: the window does not ask for a key"
  # A click goes on too (again while the desktop is still giving the window back).
  clicked_on() {
    xdotool mousemove --window "$win" 40 40 click 1
    sleep 0.3
    title_is "TAMAZKAZE"
  }
  within 10 clicked_on || fail "back from minimised: a click does not go on"

  await_exit 90
  end=$(date +%s)
  [[ "$status" == 0 ]] || fail "the held game: status $status"
  for i in $(seq -w 1 20); do
    cmp -s "two/s$i.png" "refs2/s$i.png" || fail "shot s$i after the holds differs from the headless one"
  done
  # Real time = machine time + the time held.
  ((end - start >= script_seconds + 17 + 3)) ||
    fail "the game took $((end - start)) s: the held time was not added to the ${script_seconds} s of the script"
fi
cleanup
pid=
logo=

# 2b. A stop signal ends a held game at once, with the signal's status.
step "a stop signal while held"
folder four
xlogo -geometry 100x100+1800+900 2>/dev/null &
logo=$!
logo_win=$(xdotool search --sync --onlyvisible --name '^xlogo$' | head -1)
(cd four && exec "$game" --script ../focus.script 2>game.err) &
pid=$!
if await_window; then
  xdotool windowactivate --sync "$win"
  within 30 test -e four/s02.png || fail "held and stopped: the scripted game did not get going"
  xdotool windowactivate --sync "$logo_win"
  within 10 title_is "TAMAZKAZE (paused)" || fail "held and stopped: the window does not say it is paused"
  kill -TERM "$pid"
  await_exit 5
  [[ "$status" == 143 ]] || fail "SIGTERM while held: status $status (143 at once expected)"
  cmp -s four/High.dat "$game_dir/High.dat" || fail "SIGTERM while held: \"High.dat\" changed"
fi
cleanup
pid=
logo=

# 2c. A stall is a hold: the process stopped for 3 s and continued runs on
#     from the same cycle (the 3 s are added to the run's real time, not
#     caught up in one burst), and --stats tells of it.
step "a stall"
folder five
start=$(date +%s)
(cd five && exec "$game" --start-time 12:00:00.00 --stats --script ../focus.script >stats.out 2>game.err) &
pid=$!
if await_window; then
  xdotool windowactivate --sync "$win"
  within 30 test -e five/s03.png || fail "stalled: the scripted game did not get going"
  kill -STOP "$pid"
  sleep 3
  kill -CONT "$pid"
  await_exit 90
  end=$(date +%s)
  [[ "$status" == 0 ]] || fail "the stalled game: status $status"
  for i in $(seq -w 1 20); do
    cmp -s "five/s$i.png" "refs2/s$i.png" || fail "shot s$i after the stall differs from the headless one"
  done
  # The hold is the 3 s less what machine time had run ahead of the clock
  # when the process stopped (at most 16 frames, 0.23 s); the whole
  # seconds of date may lose one more.
  ((end - start >= script_seconds + 2)) ||
    fail "the game took $((end - start)) s: the stall was caught up instead of held"
  held=$(sed -nE 's/.*stalls held .*: [0-9]+, ([0-9.]+) s.*/\1/p' five/stats.out)
  awk -v held="${held:-0}" 'BEGIN { exit !(held >= 2.7) }' ||
    fail "--stats does not tell of the stall: $(cat five/stats.out)"
fi
cleanup
pid=

# 3. With --no-focus-pause the game plays on in the background.
step "--no-focus-pause"
folder three
printf 'wait 1500\nshot a.png\nwait 30000\nshot b.png\n' >three/short.script
xlogo -geometry 100x100+1800+900 2>/dev/null &
logo=$!
logo_win=$(xdotool search --sync --onlyvisible --name '^xlogo$' | head -1)
(cd three && exec "$game" --no-focus-pause --script short.script 2>game.err) &
pid=$!
if await_window; then
  xdotool windowactivate --sync "$win"
  within 30 test -e three/a.png || fail "--no-focus-pause: the scripted game did not get going"
  xdotool windowactivate --sync "$logo_win"
  [[ ! -e three/b.png ]] || fail "--no-focus-pause: the script ran out before the window was in the background"
  within 60 test -e three/b.png || fail "--no-focus-pause: the game did not play on in the background"
  await_exit 30
fi

if ((failures > 0)); then
  echo "screenshots are in $scratch"
  exit 1
fi
echo "window comforts test passed"
