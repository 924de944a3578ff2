// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: its screen on the canvas, the keyboard, the
// high scores in the browser's storage, the tab's visibility, and scripted
// runs for tests. Runs before the game's module starts, with Module and the
// runtime's FS in reach; the page's other scripts (touch, gamepads, sound,
// recordings) build on the `page` object this one makes.
//
// A scripted run: tamazkaze.html#script=TEXT&start-time=HH:MM:SS.hh runs
// the script (the language of --script) on virtual time; its "screen NAME"
// and "shot NAME" pictures land in window.tamazkaze.screens and .shots.
// The fragment never goes to the server, so a script there may be as long
// as a script file; ?script=TEXT in the query works too, for short ones.
(function () {
  'use strict';

  var SCREEN_BYTES = 320 * 200 + 768;
  // How long the browser's storage may take to answer before the page plays
  // on without it.
  var STORAGE_PATIENCE_MS = 3000;
  var PLAYING = 'Arrows steer, Enter chooses and pauses, Esc goes back; F11 for full screen.';

  // What a test or the player's console can read.
  var api = {
    screens: Object.create(null), // name -> Uint8Array of 64000 indices and the palette
    shots: Object.create(null),   // name -> PNG data URL
    status: null,       // the game's exit status once it has ended
    firstFrameMs: null, // when the first picture was shown, from page start
    runMs: null,        // how long the program ran, once it has ended
    framesDrawn: 0,     // pictures shown on the canvas (at most one per animation frame)
    storage: 'pending', // 'kept' (the browser's storage) or 'memory'
    audio: 'off',       // 'off' until a key or touch, then 'worklet', 'script-processor' or 'none'
    loudest: 0,         // the largest sample sounded so far, 0..1
    entry: null,        // the entry point the game runs
    entries: 0,         // how many entry points it has come to
    errors: [],
    // Machine time in seconds, while the game runs.
    machineSeconds: function () {
      return page.host ? Module._tmz_web_machine_seconds(page.host) : null;
    },
    screenBase64: function (name) {
      var bytes = api.screens[name];
      return bytes ? bytesToBase64(bytes) : null;
    },
  };
  window.tamazkaze = api;

  function bytesToBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  var canvas = document.getElementById('screen');
  var frame = document.getElementById('frame') || canvas;
  var notice = document.getElementById('notice');
  var context = canvas.getContext('2d');
  var image = context.createImageData(320, 200);

  // A file given to the page (picked or dropped) waits in the tab's session
  // storage across the reload that runs it.
  var GIVEN_KEY = 'tamazkaze-given-file';
  function takeGivenFile() {
    try {
      var text = sessionStorage.getItem(GIVEN_KEY);
      sessionStorage.removeItem(GIVEN_KEY);
      return text ? JSON.parse(text) : null;
    } catch (error) {
      return null;
    }
  }

  function runGivenFile(kind, name, text) {
    try {
      sessionStorage.setItem(GIVEN_KEY, JSON.stringify({ kind: kind, name: name, text: text }));
    } catch (error) {
      say('The page cannot take ' + name + ': ' + ((error && error.message) || error));
      return;
    }
    location.assign(location.pathname);
  }

  // What to run: the address's fragment and query, or a file the page was
  // given before it reloaded.
  var params = new URLSearchParams(location.search);
  var fragment = new URLSearchParams(location.hash.slice(1));
  function setting(name) {
    return fragment.get(name) !== null ? fragment.get(name) : params.get(name);
  }
  var given = takeGivenFile();
  var scriptText = setting('script');
  if (scriptText === null && given && given.kind === 'script') scriptText = given.text;
  var scripted = scriptText !== null;
  var args = [];
  if (scripted) args.push('--script', '/script.txt');
  if (setting('start-time') !== null) args.push('--start-time', setting('start-time'));

  function say(text) {
    if (notice) notice.textContent = text;
  }

  var page = {
    host: 0,
    wake: null,
    timer: null,
    keepFailure: '',
    scripted: scripted,
    given: given,
    runGivenFile: runGivenFile,
    setting: setting,
    say: say,
    args: args,
    // Called with each key the page hands the game (from the keyboard, the
    // touch controls or a gamepad), with the kind of device.
    onInput: [],
    // Called with the name of each entry point the game comes to.
    onEntry: [],
    // Called once the game has ended, with its status.
    onFinished: [],
  };
  var yielder = new MessageChannel();
  yielder.port1.onmessage = function () {
    page.wakeNow();
  };

  page.sleep = function (ms, wakeUp) {
    page.wake = function () {
      if (page.timer !== null) clearTimeout(page.timer);
      page.timer = null;
      page.wake = null;
      wakeUp();
    };
    if (ms <= 0) {
      // A message comes back at once, where a timer of 0 would wait 4 ms.
      yielder.port2.postMessage(0);
    } else if (isFinite(ms) && ms < 2e9) {
      page.timer = setTimeout(page.wake, ms);
    }
  };
  page.wakeNow = function () {
    if (page.wake) page.wake();
  };

  // Pictures: the game hands over the rectangle that changed; the canvas
  // shows the newest at the next animation frame, once a frame.
  var dirty = null; // [x0, y0, x1, y1) still to be shown
  var presentAsked = false;
  page.draw = function (rgba, x, y, w, h) {
    var data = image.data;
    if (w === 320) {
      data.set(rgba.subarray(y * 1280, (y + h) * 1280), y * 1280);
    } else {
      for (var row = y; row < y + h; row++) data.set(rgba.subarray(row * 1280 + x * 4, row * 1280 + (x + w) * 4), row * 1280 + x * 4);
    }
    if (dirty === null) {
      dirty = [x, y, x + w, y + h];
    } else {
      dirty = [Math.min(dirty[0], x), Math.min(dirty[1], y), Math.max(dirty[2], x + w), Math.max(dirty[3], y + h)];
    }
    if (!presentAsked) {
      presentAsked = true;
      requestAnimationFrame(present);
    }
  };
  function present() {
    presentAsked = false;
    if (dirty === null) return;
    context.putImageData(image, 0, 0, dirty[0], dirty[1], dirty[2] - dirty[0], dirty[3] - dirty[1]);
    dirty = null;
    api.framesDrawn++;
    if (api.firstFrameMs === null) api.firstFrameMs = performance.now();
  }
  page.presentNow = present;

  page.errorLine = function (line) {
    api.errors.push(line);
    console.error('tamazkaze: ' + line);
    say(line);
  };

  // The browser's storage answers in its own time; past the page's patience
  // the game goes on without it, saying so.
  function patiently(what, done) {
    var answered = false;
    var timer = setTimeout(function () {
      if (answered) return;
      answered = true;
      done(new Error('the browser\'s storage did not answer within ' + STORAGE_PATIENCE_MS / 1000 + ' s'), true);
    }, STORAGE_PATIENCE_MS);
    what(function (error) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      done(error, false);
    });
  }

  page.keepFiles = function (done) {
    if (api.storage !== 'kept') {
      done(0);
      return;
    }
    patiently(function (answer) {
      FS.syncfs(false, answer);
    }, function (error, late) {
      page.keepFailure = error ? String((error && error.message) || error) : '';
      if (late) storageLost(error);
      done(error ? 1 : 0);
    });
  };

  // A save's lock against the other tabs of the page (the Web Locks API),
  // held from before the save looks at the record again until it has
  // replaced it; under it the kept files are read anew from the browser's
  // storage, so that look sees what another tab saved meanwhile.
  var held = Object.create(null);
  page.lockFile = function (name, done) {
    if (api.storage !== 'kept') {
      done();
      return;
    }
    var reload = function () {
      patiently(function (answer) {
        FS.syncfs(true, answer);
      }, function (error, late) {
        if (late) storageLost(error);
        done();
      });
    };
    if (!navigator.locks) {
      // No locks (an older browser, or not a secure context): the second
      // look at the record still comes just before the save.
      reload();
      return;
    }
    navigator.locks.request('tamazkaze-' + name, function () {
      return new Promise(function (release) {
        held[name] = release;
        reload();
      });
    }).catch(function (error) {
      console.warn('tamazkaze: no lock for ' + name + ' (' + error.message + ')');
      reload();
    });
  };
  page.unlockFile = function (name) {
    var release = held[name];
    delete held[name];
    if (release) release();
  };

  page.attach = function (host) {
    page.host = host;
    if (host && api.runMs === null) page.startedMs = performance.now();
    if (host && document.hidden) Module._tmz_web_visible(host, 0);
  };

  page.entered = function (name) {
    api.entry = name;
    api.entries++;
    page.onEntry.forEach(function (f) {
      f(name);
    });
  };

  page.finished = function (status) {
    api.status = status;
    api.runMs = performance.now() - (page.startedMs || 0);
    present();
    if (status === 0 && !scripted) say('The game has ended. Reload the page to play again.');
    else if (status === 0) say('The script has run out.');
    else if (status === 255) say('The game stopped with a run-time error. Reload the page to play again.');
    page.onFinished.forEach(function (f) {
      f(status);
    });
  };

  page.shot = function (name, rgba) {
    var c = document.createElement('canvas');
    c.width = 320;
    c.height = 200;
    var g = c.getContext('2d');
    var picture = g.createImageData(320, 200);
    picture.data.set(rgba);
    g.putImageData(picture, 0, 0);
    api.shots[name] = c.toDataURL('image/png');
  };

  page.screen = function (name, bytes) {
    if (bytes.length === SCREEN_BYTES) api.screens[name] = bytes;
  };

  // Strings for the game, on its heap; the caller frees them.
  function heapString(text) {
    var size = lengthBytesUTF8(text) + 1;
    var at = Module._malloc(size);
    stringToUTF8(text, at, size);
    return at;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().catch(function (error) {
        say('Full screen is not allowed here: ' + error.message);
      });
    }
    canvas.focus();
  }
  page.toggleFullscreen = toggleFullscreen;

  // Hands the game a key as a keydown with these DOM values would; returns
  // the game's answer (bit 1: take no browser action, bit 2: full screen).
  page.pressDomKey = function (code, key, modifiers, device) {
    if (!page.host) return 0;
    var codeAt = heapString(code || '');
    var keyAt = heapString(key || '');
    var action = Module._tmz_web_key_down(page.host, codeAt, keyAt, modifiers || 0);
    Module._free(codeAt);
    Module._free(keyAt);
    page.onInput.forEach(function (f) {
      f(device || 'keyboard');
    });
    if (page.startAudio) page.startAudio();
    page.wakeNow();
    return action;
  };

  document.addEventListener('keydown', function (event) {
    if (!page.host) return;
    // The page's own buttons and fields keep their keys.
    if (event.target && event.target.closest && event.target.closest('button, a, input, select, textarea, dialog')) return;
    var modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
        (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0);
    var action = page.pressDomKey(event.code, event.key, modifiers, 'keyboard');
    if (action & 1) event.preventDefault();
    if (action & 2) toggleFullscreen();
  });
  canvas.addEventListener('pointerdown', function () {
    canvas.focus();
    if (page.startAudio) page.startAudio();
  });
  var button = document.getElementById('fullscreen');
  if (button) button.addEventListener('click', toggleFullscreen);

  // A hidden tab stops the machine, and its sound.
  document.addEventListener('visibilitychange', function () {
    if (!page.host) return;
    Module._tmz_web_visible(page.host, document.hidden ? 0 : 1);
    if (page.audioVisible) page.audioVisible(!document.hidden);
    page.wakeNow();
  });

  function storageLost(error) {
    if (api.storage === 'memory') return;
    api.storage = 'memory';
    say('This browser keeps no storage for the page (' + String((error && error.message) || error) +
        '): the high score lasts until the page is closed.');
  }
  page.storageLost = storageLost;

  Module['tmzPage'] = page;
  Module['arguments'] = args;
  // The packed files register a preRun of their own before this one.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    if (scripted) FS.writeFile('/script.txt', scriptText);
    // The files the game writes, kept in IndexedDB between visits.
    FS.mkdir('/kept');
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/kept');
    } catch (error) {
      storageLost(error);
      return;
    }
    addRunDependency('kept-files');
    patiently(function (answer) {
      FS.syncfs(true, answer);
    }, function (error) {
      if (error) storageLost(error);
      else api.storage = 'kept';
      removeRunDependency('kept-files');
    });
  });
  Module['onAbort'] = function (what) {
    if (location.protocol === 'file:') {
      say('The page must come from a web server (scripts/serve-web.sh serves it), not from a file.');
    } else {
      say('The game could not go on: ' + what);
    }
  };
  Module['print'] = function (text) {
    console.log(text);
  };
  Module['printErr'] = function (text) {
    console.error(text);
  };

  // The page's files kept for a visit with the network off; a new build
  // waits until asked, so that no page mixes the files of two.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').then(function (registration) {
      var offer = function () {
        if (!registration.waiting || !navigator.serviceWorker.controller) return;
        page.newVersion = function () {
          navigator.serviceWorker.addEventListener('controllerchange', function () {
            location.reload();
          });
          registration.waiting.postMessage('take-over');
        };
        api.newVersionWaiting = true;
        var update = document.getElementById('update');
        if (update) {
          update.hidden = false;
          update.addEventListener('click', page.newVersion);
        }
      };
      offer();
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        if (worker) worker.addEventListener('statechange', offer);
      });
    }).catch(function (error) {
      console.warn('tamazkaze: no offline copy (' + error.message + ')');
    });
  }

  canvas.focus();
  say(scripted ? 'Running the script…' : PLAYING + ' Press a key or touch the game for sound.');
})();
