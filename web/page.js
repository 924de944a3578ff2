// The page around the game: its screen on the canvas, the keyboard, the
// speaker through Web Audio, the high scores in the browser's storage, the
// tab's visibility, and scripted runs for tests. Runs before the game's
// module starts, with Module and the runtime's FS in reach.
//
// A scripted run: tamazkaze.html?script=TEXT&start-time=HH:MM:SS.hh runs
// the script (the language of --script) on virtual time; its "screen NAME"
// and "shot NAME" pictures land in window.tamazkaze.screens and .shots.
(function () {
  'use strict';

  var SCREEN_BYTES = 320 * 200 + 768;
  var AUDIO_BUFFER = 1024;
  var PLAYING = 'Arrows steer, Enter chooses and pauses, Esc goes back; F11 for full screen.';

  // What a test or the player's console can read.
  var api = {
    screens: Object.create(null), // name -> Uint8Array of 64000 indices and the palette
    shots: Object.create(null),   // name -> PNG data URL
    status: null,       // the game's exit status once it has ended
    firstFrameMs: null, // when the first picture was drawn, from page start
    framesDrawn: 0,
    storage: 'pending', // 'kept' (the browser's storage) or 'memory'
    audio: 'off',       // 'off' until a key or click, then 'on' or 'none'
    loudest: 0,         // the largest sample sounded so far, 0..1
    errors: [],
    // Machine time in seconds, while the game runs.
    machineSeconds: function () {
      return page.host ? Module._tmz_web_machine_seconds(page.host) : null;
    },
    screenBase64: function (name) {
      var bytes = api.screens[name];
      if (!bytes) return null;
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
  };
  window.tamazkaze = api;

  var canvas = document.getElementById('screen');
  var frame = document.getElementById('frame') || canvas;
  var notice = document.getElementById('notice');
  var context = canvas.getContext('2d');
  var image = context.createImageData(320, 200);

  var params = new URLSearchParams(location.search);
  var scriptText = params.get('script');
  var scripted = scriptText !== null;
  var args = [];
  if (scripted) args.push('--script', '/script.txt');
  if (params.get('start-time') !== null) args.push('--start-time', params.get('start-time'));

  function say(text) {
    if (notice) notice.textContent = text;
  }

  var page = {
    host: 0,
    wake: null,
    timer: null,
    keepFailure: '',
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

  page.draw = function (rgba) {
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    api.framesDrawn++;
    if (api.firstFrameMs === null) api.firstFrameMs = performance.now();
  };

  page.errorLine = function (line) {
    api.errors.push(line);
    console.error('tamazkaze: ' + line);
    say(line);
  };

  page.keepFiles = function (done) {
    if (api.storage !== 'kept') {
      done(0);
      return;
    }
    FS.syncfs(false, function (error) {
      page.keepFailure = error ? String((error && error.message) || error) : '';
      done(error ? 1 : 0);
    });
  };

  page.attach = function (host) {
    page.host = host;
    if (host && document.hidden) Module._tmz_web_visible(host, 0);
  };

  page.finished = function (status) {
    api.status = status;
    if (status === 0 && !scripted) say('The game has ended. Reload the page to play again.');
    else if (status === 0) say('The script has run out.');
    else if (status === 255) say('The game stopped with a run-time error. Reload the page to play again.');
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

  // Browsers start sound only after a key or click on the page.
  var audio = null;
  function startAudio() {
    if (api.audio !== 'off' || !page.host || scripted) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    try {
      if (!Context) throw new Error('this browser has no Web Audio');
      audio = new Context();
      var node = audio.createScriptProcessor(AUDIO_BUFFER, 0, 1);
      var samples = Module._malloc(AUDIO_BUFFER * 4);
      Module._tmz_web_start_audio(page.host, audio.sampleRate);
      node.onaudioprocess = function (event) {
        var out = event.outputBuffer.getChannelData(0);
        if (!page.host || out.length > AUDIO_BUFFER) {
          out.fill(0);
          return;
        }
        Module._tmz_web_render_audio(page.host, samples, out.length);
        out.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
        for (var i = 0; i < out.length; i++) api.loudest = Math.max(api.loudest, Math.abs(out[i]));
      };
      node.connect(audio.destination);
      audio.resume();
      api.audio = 'on';
      say(PLAYING);
    } catch (error) {
      // No sound: the game plays on in silence.
      api.audio = 'none';
      audio = null;
      console.warn('tamazkaze: no sound (' + error.message + ')');
    }
  }

  document.addEventListener('keydown', function (event) {
    if (!page.host) return;
    // The page's own buttons keep their keys.
    if (event.target && event.target.closest && event.target.closest('button, a, input')) return;
    startAudio();
    var modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
        (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0);
    var code = heapString(event.code || '');
    var key = heapString(event.key || '');
    var action = Module._tmz_web_key_down(page.host, code, key, modifiers);
    Module._free(code);
    Module._free(key);
    if (action & 1) event.preventDefault();
    if (action & 2) toggleFullscreen();
    page.wakeNow();
  });
  canvas.addEventListener('pointerdown', function () {
    canvas.focus();
    startAudio();
  });
  var button = document.getElementById('fullscreen');
  if (button) button.addEventListener('click', toggleFullscreen);

  // A hidden tab stops the machine, and its sound.
  document.addEventListener('visibilitychange', function () {
    if (!page.host) return;
    Module._tmz_web_visible(page.host, document.hidden ? 0 : 1);
    if (audio) {
      if (document.hidden) audio.suspend();
      else audio.resume();
    }
    page.wakeNow();
  });

  function storageLost(error) {
    api.storage = 'memory';
    say('This browser keeps no storage for the page (' + String((error && error.message) || error) +
        '): the high score lasts until the page is closed.');
  }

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
    FS.syncfs(true, function (error) {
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

  canvas.focus();
  say(scripted ? 'Running the script…' : PLAYING + ' Press a key or click for sound.');
})();
