// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads through the Gamepad API, played as the window plays them: the
// game's own steering (src/host/sdl/gamepad_steering.h, in the module)
// turns the D-pad and the left stick into arrow keys, one at a time, the
// newest winning, with the stick's dead zone and a held key's repeat; A and
// Start are Enter, B and Back are Esc. The pads are read once an animation
// frame while one is plugged in; they may come and go while playing.
(function () {
  'use strict';

  var page = Module['tmzPage'];
  // The standard mapping's buttons.
  var BUTTON_A = 0, BUTTON_B = 1, BUTTON_BACK = 8, BUTTON_START = 9;
  var DPAD = [[12, 1], [13, 2], [14, 3], [15, 4]]; // button, arrow (up, down, left, right)
  var ENTER = 0, ESC = 1;

  var known = Object.create(null); // pad index -> the buttons last seen down
  var reading = false;

  function pads() {
    var list = navigator.getGamepads ? navigator.getGamepads() : [];
    var found = [];
    for (var i = 0; i < (list ? list.length : 0); i++) if (list[i] && list[i].connected !== false) found.push(list[i]);
    return found;
  }

  function down(pad, b) {
    var button = pad.buttons[b];
    return !!button && (button.pressed || button.value > 0.5);
  }

  function readPads() {
    reading = false;
    var present = pads();
    if (!page.host) {
      if (present.length > 0) startReading();
      return;
    }
    var now = performance.now();
    var used = false;
    var seen = Object.create(null);
    present.forEach(function (pad) {
      var index = pad.index;
      seen[index] = true;
      var before = known[index] || [];
      var after = pad.buttons.map(function (_, b) {
        return down(pad, b);
      });
      DPAD.forEach(function (d) {
        if (!!after[d[0]] !== !!before[d[0]]) {
          Module._tmz_web_pad_dpad(page.host, index, d[1], after[d[0]] ? 1 : 0, now);
          used = true;
        }
      });
      [[BUTTON_A, ENTER], [BUTTON_START, ENTER], [BUTTON_B, ESC], [BUTTON_BACK, ESC]].forEach(function (b) {
        if (after[b[0]] && !before[b[0]]) {
          Module._tmz_web_pad_button(page.host, b[1]);
          used = true;
        }
      });
      var x = Math.round((pad.axes[0] || 0) * 32767);
      var y = Math.round((pad.axes[1] || 0) * 32767);
      if (Module._tmz_web_pad_stick(page.host, index, x, y, now)) used = true;
      known[index] = after;
    });
    // A pad that went away lets go of what it held.
    Object.keys(known).forEach(function (index) {
      if (!seen[index]) {
        Module._tmz_web_pad_gone(page.host, Number(index));
        delete known[index];
      }
    });
    if (Module._tmz_web_pad_repeat(page.host, now)) used = true;
    if (used) {
      page.onInput.forEach(function (f) {
        f('gamepad');
      });
      if (page.startAudio) page.startAudio();
      page.wakeNow();
    }
    if (present.length > 0) startReading();
  }

  function startReading() {
    if (reading) return;
    reading = true;
    requestAnimationFrame(readPads);
  }

  window.addEventListener('gamepadconnected', startReading);
  window.addEventListener('gamepaddisconnected', startReading);
  if (pads().length > 0) startReading();
})();
