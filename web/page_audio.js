// SPDX-License-Identifier: GPL-3.0-or-later
// The page's sound: the speaker's changes go to the band-limited
// synthesiser in an AudioWorklet (web/speaker_worklet.js, with the
// synthesiser as a small WebAssembly module of its own), off the page's
// thread, so a busy page never makes it click. The worklet places each
// change by the wall clock at its render, as the window's sound callback
// does, so it lags its machine time by a few milliseconds and a buffer of
// the browser's. Where the browser has no AudioWorklet the synthesiser runs
// in the game's module behind a ScriptProcessorNode. After a while of
// silence the AudioContext is suspended, as the window closes its sound
// device, and the next sound resumes it.
(function () {
  'use strict';

  var page = Module['tmzPage'];
  var api = window.tamazkaze;
  var CYCLES_PER_SECOND = 1193182;
  var FALLBACK_BUFFER = 1024;
  var SILENCE_BEFORE_SUSPEND_MS = 2000;

  var audio = null;
  var node = null;      // the AudioWorkletNode, or null behind the fallback
  var starting = false;
  var silentSince = null;
  var suspended = false;
  var suspendTimer = null;
  // From each change's machine time to the render that hands its first
  // sample to the browser, ms (the worklet's); the browser's own output
  // latency comes after.
  api.soundLags = [];
  api.soundLate = 0;
  api.soundLeadMs = null;
  api.suspends = 0;

  function machineCycles() {
    return page.host ? Module._tmz_web_clock_cycles(page.host) : 0;
  }

  function audible(divisor) {
    return divisor !== 0 && CYCLES_PER_SECOND / divisor < 20000;
  }

  // The wall clock as the worklet reads it (Date.now()), to a fraction of a
  // millisecond: performance.now() and the offset of Date.now() from it,
  // which reads up to a millisecond low.
  var dateOffset = -Infinity;
  function wallMs() {
    var precise = performance.timeOrigin + performance.now();
    var d = Date.now() - precise;
    if (d > dateOffset || d < dateOffset - 1) dateOffset = d;
    return precise + dateOffset;
  }

  // The clock the worklet places changes by: machine time at a wall time.
  function syncMessage() {
    return { cycles: machineCycles(), wall: wallMs() };
  }

  // From the game: the speaker takes `divisor` from machine time `at` on.
  page.speakerChanged = function (at, divisor) {
    if (!audio) return;
    if (audible(divisor)) {
      silentSince = null;
      if (suspendTimer !== null) clearTimeout(suspendTimer);
      suspendTimer = null;
      if (suspended) wakeAudio();
    } else if (silentSince === null) {
      silentSince = performance.now();
      if (suspendTimer !== null) clearTimeout(suspendTimer);
      suspendTimer = setTimeout(sleepAudio, SILENCE_BEFORE_SUSPEND_MS);
    }
    if (node) {
      var m = syncMessage();
      m.at = at;
      m.divisor = divisor;
      node.port.postMessage(m);
    }
  };

  function sleepAudio() {
    suspendTimer = null;
    if (!audio || suspended || document.hidden) return;
    suspended = true;
    api.suspends++;
    audio.suspend();
  }

  // Sound again: the stream goes on where it stopped, so its place in
  // machine time is set anew.
  function wakeAudio() {
    suspended = false;
    audio.resume();
    if (node) {
      var m = syncMessage();
      m.restart = true;
      node.port.postMessage(m);
    } else if (page.host) {
      Module._tmz_web_resync_audio(page.host);
    }
  }

  page.audioVisible = function (visible) {
    if (!audio) return;
    if (!visible) {
      audio.suspend();
    } else if (!suspended) {
      wakeAudio();
    }
  };

  function startFallback() {
    node = null;
    var processor = audio.createScriptProcessor(FALLBACK_BUFFER, 0, 1);
    var samples = Module._malloc(FALLBACK_BUFFER * 4);
    Module._tmz_web_start_audio(page.host, audio.sampleRate);
    processor.onaudioprocess = function (event) {
      var out = event.outputBuffer.getChannelData(0);
      if (!page.host || out.length > FALLBACK_BUFFER) {
        out.fill(0);
        return;
      }
      Module._tmz_web_render_audio(page.host, samples, out.length);
      out.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
      for (var i = 0; i < out.length; i++) api.loudest = Math.max(api.loudest, Math.abs(out[i]));
    };
    processor.connect(audio.destination);
    api.audio = 'script-processor';
  }

  function startWorklet() {
    return Promise.all([
      audio.audioWorklet.addModule('speaker_worklet.js'),
      fetch('speaker.wasm').then(function (r) {
        if (!r.ok) throw new Error('speaker.wasm: HTTP ' + r.status);
        return r.arrayBuffer();
      }),
    ]).then(function (loaded) {
      node = new AudioWorkletNode(audio, 'tamazkaze-speaker', {
        numberOfInputs: 0,
        outputChannelCount: [1],
        processorOptions: { wasm: loaded[1], start: syncMessage() },
      });
      node.port.onmessage = function (event) {
        var m = event.data;
        if (m.leadMs !== undefined) api.soundLeadMs = m.leadMs;
        if (m.loudest !== undefined) api.loudest = Math.max(api.loudest, m.loudest);
        if (m.late !== undefined) api.soundLate = m.late;
        if (m.lags) {
          api.outputLatencyMs = 1000 * (audio.outputLatency || 0);
          api.baseLatencyMs = 1000 * (audio.baseLatency || 0);
          m.lags.forEach(function (lag) {
            if (api.soundLags.length < 4096) api.soundLags.push(lag);
          });
        }
        if (m.error) console.warn('tamazkaze: the sound worklet: ' + m.error);
      };
      node.connect(audio.destination);
      Module._tmz_web_forward_audio(page.host);
      api.audio = 'worklet';
    });
  }

  // Browsers start sound only after a key or touch on the page.
  page.startAudio = function () {
    if (audio && audio.state === 'suspended' && !suspended && !document.hidden) audio.resume();
    if (starting || api.audio !== 'off' || !page.host || page.scripted) return;
    starting = true;
    var Context = window.AudioContext || window.webkitAudioContext;
    try {
      if (!Context) throw new Error('this browser has no Web Audio');
      audio = new Context({ latencyHint: 'interactive' });
      audio.resume();
    } catch (error) {
      // No sound: the game plays on in silence.
      api.audio = 'none';
      audio = null;
      console.warn('tamazkaze: no sound (' + error.message + ')');
      return;
    }
    var forced = page.setting('audio');
    var worklet = forced !== 'script-processor' && audio.audioWorklet && typeof AudioWorkletNode !== 'undefined';
    (worklet ? startWorklet() : Promise.reject(new Error('no AudioWorklet'))).catch(function (error) {
      if (worklet) console.warn('tamazkaze: sound without a worklet (' + error.message + ')');
      try {
        startFallback();
      } catch (e) {
        api.audio = 'none';
        console.warn('tamazkaze: no sound (' + e.message + ')');
      }
    });
  };
})();
