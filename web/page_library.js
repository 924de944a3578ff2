// SPDX-License-Identifier: GPL-3.0-or-later
// The calls the game makes into its page (src/host/web/page_browser.cpp).
// The page itself (page.js) does the work; these only pass the calls on.
mergeInto(LibraryManager.library, {
  tmz_page_now_ms: function () {
    return performance.now();
  },
  // Gives the page the thread (an import the game's waits unwind through).
  tmz_page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['tmzPage'].sleep(ms, wakeUp);
    });
  },
  // The picture, of which the rectangle x, y, w, h changed.
  tmz_page_draw: function (rgba, x, y, w, h) {
    Module['tmzPage'].draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), x, y, w, h);
  },
  // The speaker's divisor from machine time `at` on, for the sound worklet.
  tmz_page_speaker: function (at, divisor) {
    Module['tmzPage'].speakerChanged(at, divisor);
  },
  tmz_page_error_line: function (line) {
    Module['tmzPage'].errorLine(UTF8ToString(line));
  },
  // 0 once the browser has stored the kept files, 1 when it refused.
  tmz_page_keep_files: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['tmzPage'].keepFiles(wakeUp);
    });
  },
  // Waits for the lock of a kept file (other tabs' saves), then for the
  // kept files as the browser's storage has them now.
  tmz_page_lock: function (name) {
    var file = UTF8ToString(name);
    return Asyncify.handleSleep(function (wakeUp) {
      Module['tmzPage'].lockFile(file, wakeUp);
    });
  },
  tmz_page_unlock: function (name) {
    Module['tmzPage'].unlockFile(UTF8ToString(name));
  },
  tmz_page_keep_failure: function (into, size) {
    stringToUTF8(Module['tmzPage'].keepFailure || 'no reason given', into, size);
  },
  tmz_page_time_of_day: function () {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100 + Math.floor(d.getMilliseconds() / 10);
  },
  tmz_page_attach: function (host) {
    Module['tmzPage'].attach(host);
  },
  tmz_page_entry: function (name) {
    Module['tmzPage'].entered(UTF8ToString(name));
  },
  tmz_page_recording: function (text, size, score, level, lives, whole) {
    Module['tmzPage'].recorded(UTF8ToString(text, size), { score: score, level: level, lives: lives, whole: !!whole });
  },
  tmz_page_replayed: function (report, replayed, matches, stopped, screen, score) {
    Module['tmzPage'].replayed(UTF8ToString(report), {
      replayed: !!replayed, matches: !!matches, stopped: !!stopped, screen: UTF8ToString(screen), score: score,
    });
  },
  tmz_page_finished: function (status) {
    Module['tmzPage'].finished(status);
  },
  tmz_page_shot: function (name, rgba) {
    Module['tmzPage'].shot(UTF8ToString(name), HEAPU8.slice(rgba, rgba + 320 * 200 * 4));
  },
  tmz_page_screen: function (name, bytes, size) {
    Module['tmzPage'].screen(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  },
});
