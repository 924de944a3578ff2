// SPDX-License-Identifier: GPL-3.0-or-later
// Touch controls: a direction pad (a finger sliding from one arrow to
// another turns; a held arrow repeats as a held key does), Enter and Esc,
// swipes across the picture, and the phone's own keyboard for the name of
// a high score (a hidden text input, focused while the game waits for a
// name). They show on a touch screen (a coarse pointer, or the first
// touch) and hide when a key or a gamepad is used, until the next touch.
(function () {
  'use strict';

  var page = Module['tmzPage'];
  // The PC keyboard's own repeat: half a second, then 10.9 a second.
  var REPEAT_DELAY_MS = 500;
  var REPEAT_PERIOD_MS = 92;
  // A swipe steers once the finger has gone this far (CSS pixels).
  var SWIPE_PX = 24;

  var body = document.body;
  var pad = document.getElementById('pad');
  var canvas = document.getElementById('screen');
  var nameInput = document.getElementById('name-input');
  var nameButton = document.getElementById('type-name');

  function showControls(on) {
    body.classList.toggle('touch', on);
  }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) showControls(true);
  document.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch' || event.pointerType === 'pen') showControls(true);
  }, true);
  page.onInput.push(function (device) {
    if (device === 'keyboard' || device === 'gamepad') showControls(false);
  });

  function press(code, key) {
    page.pressDomKey(code, key, 0, 'touch');
  }

  // The pad: the arrow under the finger is the one held.
  var held = null;
  var repeatTimer = null;
  function hold(arrow) {
    if (arrow === held) return;
    if (repeatTimer !== null) clearTimeout(repeatTimer);
    repeatTimer = null;
    if (held) pad.querySelector('[data-arrow="' + held + '"]').classList.remove('held');
    held = arrow;
    if (!arrow) return;
    pad.querySelector('[data-arrow="' + arrow + '"]').classList.add('held');
    press(arrow, arrow);
    var again = function () {
      press(arrow, arrow);
      repeatTimer = setTimeout(again, REPEAT_PERIOD_MS);
    };
    repeatTimer = setTimeout(again, REPEAT_DELAY_MS);
  }
  function arrowAt(event) {
    var box = pad.getBoundingClientRect();
    var dx = event.clientX - (box.left + box.width / 2);
    var dy = event.clientY - (box.top + box.height / 2);
    // The middle of the pad turns nowhere.
    if (Math.max(Math.abs(dx), Math.abs(dy)) < box.width / 6) return held;
    if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? 'ArrowRight' : 'ArrowLeft';
    return dy > 0 ? 'ArrowDown' : 'ArrowUp';
  }
  var padFinger = null;
  pad.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    padFinger = event.pointerId;
    if (pad.setPointerCapture) pad.setPointerCapture(event.pointerId);
    hold(arrowAt(event));
  });
  pad.addEventListener('pointermove', function (event) {
    if (event.pointerId === padFinger) hold(arrowAt(event));
  });
  function letGo(event) {
    if (event.pointerId !== padFinger) return;
    padFinger = null;
    hold(null);
  }
  pad.addEventListener('pointerup', letGo);
  pad.addEventListener('pointercancel', letGo);

  // Enter and Esc.
  Array.prototype.forEach.call(document.querySelectorAll('[data-key]'), function (button) {
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      var key = button.getAttribute('data-key');
      press(key, key);
    });
  });

  // Swipes on the picture: each stretch of a finger's way steers once
  // towards where it went.
  var swipe = null;
  canvas.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') return;
    swipe = { id: event.pointerId, x: event.clientX, y: event.clientY, arrow: null };
  });
  canvas.addEventListener('pointermove', function (event) {
    if (!swipe || event.pointerId !== swipe.id) return;
    var dx = event.clientX - swipe.x;
    var dy = event.clientY - swipe.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_PX) return;
    var arrow = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft') : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
    swipe.x = event.clientX;
    swipe.y = event.clientY;
    if (arrow !== swipe.arrow) press(arrow, arrow);
    swipe.arrow = arrow;
  });
  function swipeEnds(event) {
    if (swipe && event.pointerId === swipe.id) swipe = null;
  }
  canvas.addEventListener('pointerup', swipeEnds);
  canvas.addEventListener('pointercancel', swipeEnds);

  // No long-press menu on the game or its controls.
  document.addEventListener('contextmenu', function (event) {
    if (event.target.closest && event.target.closest('#frame')) event.preventDefault();
  });

  // The name of a high score through the phone's keyboard. The input holds
  // one blank, so that Backspace has something to delete even on keyboards
  // that send no key codes; whatever else is typed reaches the game as the
  // keyboard's characters would.
  var SENTINEL = ' ';
  function resetInput() {
    nameInput.value = SENTINEL;
    nameInput.setSelectionRange(1, 1);
  }
  function codeOf(character) {
    if (/^[a-z]$/i.test(character)) return 'Key' + character.toUpperCase();
    if (/^[0-9]$/.test(character)) return 'Digit' + character;
    if (character === ' ') return 'Space';
    return '';
  }
  nameInput.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' || event.key === 'Backspace' || event.key === 'Escape') {
      event.preventDefault();
      page.pressDomKey(event.key, event.key, 0, 'touch');
      resetInput();
    }
  });
  nameInput.addEventListener('input', function (event) {
    if (event.isComposing) return;
    var value = nameInput.value;
    if (value.length < SENTINEL.length) {
      page.pressDomKey('Backspace', 'Backspace', 0, 'touch');
    } else {
      Array.from(value.slice(SENTINEL.length)).forEach(function (c) {
        page.pressDomKey(codeOf(c), c, 0, 'touch');
      });
    }
    resetInput();
  });
  function askForName() {
    resetInput();
    nameInput.focus({ preventScroll: true });
  }
  nameButton.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    askForName();
  });
  page.onEntry.push(function (entry) {
    var naming = entry === 'runHighScoreEntry';
    body.classList.toggle('naming', naming);
    // A keyboard's keys reach the game as they are; only a touch screen
    // needs the phone's keyboard.
    if (naming && body.classList.contains('touch')) {
      askForName();
    } else if (document.activeElement === nameInput) {
      nameInput.blur();
      canvas.focus();
    }
  });
})();
