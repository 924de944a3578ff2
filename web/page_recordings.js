// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded games in the page. Every game played here is recorded (the
// format of the native program, host "web"); after a game the page offers
// its recording as a .tmzrec file and keeps the recording of its best game.
// A recording opened in the page (the file picker, a file dropped on the
// page, or ?replay=URL from this page's own server) replays at real speed,
// Esc stopping it, and the page says at the end whether it matched;
// ?replay=URL&verify replays it on virtual time, as fast as it goes. With a
// hall of fame's address set (Settings), a recorded game can be sent there.
(function () {
  'use strict';

  var page = Module['tmzPage'];
  var api = window.tamazkaze;
  var BEST_KEY = 'tamazkaze-best-recording';
  var HALL_KEY = 'tamazkaze-hall-address';
  var REPLAY_FILE = '/replay.tmzrec';

  var saveButton = document.getElementById('save-recording');
  var hallButton = document.getElementById('send-to-hall');
  var openInput = document.getElementById('open-file');
  var settings = document.getElementById('settings');
  var hallInput = document.getElementById('hall-address');

  api.recording = null; // the latest game's recording: { text, score, level, lives, whole }
  api.replay = null;    // how a replay ended: { replayed, matches, stopped, screen, score, report }
  api.hall = null;      // the hall's answer to the last game sent: { status, body }

  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }
  function store(key, value) {
    try {
      localStorage.setItem(key, value);
      return true;
    } catch (error) {
      return false;
    }
  }

  api.bestRecording = function () {
    var text = stored(BEST_KEY);
    return text ? JSON.parse(text) : null;
  };

  // How much of the run the last recording handed over held, less its end.
  var handedOver = 0;
  page.recorded = function (text, facts) {
    var body = text.slice(0, text.lastIndexOf('\nend ') + 1);
    // A run that ended with no game since the last one brings nothing new.
    if (facts.whole && handedOver > 0 && body.indexOf('\ngame ', handedOver - 1) < 0) return;
    handedOver = body.length;
    api.recording = { text: text, score: facts.score, level: facts.level, lives: facts.lives, whole: facts.whole };
    var best = api.bestRecording();
    if (!best || facts.score > best.score) {
      if (!store(BEST_KEY, JSON.stringify({ score: facts.score, text: text }))) {
        console.warn('tamazkaze: the browser kept no room for the best game\'s recording');
      }
    }
    saveButton.hidden = false;
    hallButton.hidden = !stored(HALL_KEY);
  };

  function download(name, text) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
  }
  function fileName() {
    var d = new Date();
    var two = function (n) {
      return (n < 10 ? '0' : '') + n;
    };
    return 'tamazkaze-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
        two(d.getMinutes()) + two(d.getSeconds()) + '.tmzrec';
  }
  saveButton.addEventListener('click', function () {
    if (api.recording) download(fileName(), api.recording.text);
  });

  // The hall: POST the recording's text to ADDRESS/api/games, and show the
  // answer.
  hallButton.addEventListener('click', function () {
    var address = stored(HALL_KEY);
    if (!address || !api.recording) return;
    page.say('Sending the game to ' + address + '…');
    fetch(address.replace(/\/+$/, '') + '/api/games', {
      method: 'POST',
      headers: { 'Content-Type': 'text/plain' },
      body: api.recording.text,
    }).then(function (response) {
      return response.text().then(function (body) {
        api.hall = { status: response.status, body: body };
        var what = body;
        try {
          var answer = JSON.parse(body);
          what = answer.error || answer.reason ||
              (answer.score !== undefined ? 'entered with ' + answer.score + ' points' : body);
        } catch (error) {
          // Not JSON: the text as it came.
        }
        page.say('The hall answered ' + response.status + ': ' + String(what).slice(0, 200));
      });
    }).catch(function (error) {
      api.hall = { status: 0, body: String(error && error.message) };
      page.say('The hall could not be reached: ' + ((error && error.message) || error));
    });
  });

  // Settings: the hall's address, none by default.
  document.getElementById('settings-button').addEventListener('click', function () {
    hallInput.value = stored(HALL_KEY) || '';
    if (settings.showModal) settings.showModal();
  });
  settings.addEventListener('close', function () {
    if (settings.returnValue !== 'save') return;
    var address = hallInput.value.trim();
    if (address && !/^https?:\/\//i.test(address)) {
      page.say('A hall\'s address begins with http:// or https://.');
      return;
    }
    if (address) store(HALL_KEY, address);
    else {
      try {
        localStorage.removeItem(HALL_KEY);
      } catch (error) {
        // Nothing kept, nothing to remove.
      }
    }
    hallButton.hidden = !address || !api.recording;
  });

  // A file given to the page: a recording replays, anything else runs as a
  // script; either after a reload.
  function given(file) {
    if (!file) return;
    file.text().then(function (text) {
      var kind = /^\s*tamazkaze-recording /.test(text) ? 'replay' : 'script';
      page.runGivenFile(kind, file.name, text);
    });
  }
  openInput.addEventListener('change', function () {
    given(openInput.files && openInput.files[0]);
  });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    given(event.dataTransfer && event.dataTransfer.files && event.dataTransfer.files[0]);
  });

  page.replayed = function (report, facts) {
    facts.report = report;
    api.replay = facts;
    if (!facts.replayed) page.say('This recording cannot be replayed: ' + report);
    else if (facts.stopped) page.say('The replay was stopped.');
    else if (facts.matches) page.say('Replayed to its end: it matches the recording (' + facts.score + ' points).');
    else page.say('Replayed, but it differs from the recording: ' + report.split('\n').filter(Boolean).pop());
  };

  // A replay asked for in the address or by a given file.
  var replayUrl = page.setting('replay');
  var givenReplay = page.given && page.given.kind === 'replay' ? page.given : null;
  if (replayUrl === null && !givenReplay) return;
  var verify = page.setting('verify') !== null;
  var url = null;
  if (!givenReplay) {
    try {
      url = new URL(replayUrl, location.href);
    } catch (error) {
      url = null;
    }
    // Only a recording from the page's own server: the address may come
    // from anywhere.
    if (!url || url.origin !== location.origin) {
      page.say('The page replays only recordings from its own server, not ' + replayUrl + '.');
      return;
    }
  }
  page.replaying = true;
  if (verify) page.scripted = true;
  page.args.push('--replay', REPLAY_FILE);
  if (verify) page.args.push('--verify');
  Module['preRun'].push(function () {
    if (givenReplay) {
      FS.writeFile(REPLAY_FILE, givenReplay.text);
      page.say('Replaying ' + givenReplay.name + '; Esc stops it.');
      return;
    }
    addRunDependency('replay');
    fetch(url.href).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.text();
    }).then(function (text) {
      FS.writeFile(REPLAY_FILE, text);
      page.say('Replaying ' + url.pathname.split('/').pop() + (verify ? ' as fast as it goes…' : '; Esc stops it.'));
    }, function (error) {
      FS.writeFile(REPLAY_FILE, '');
      page.say('The recording ' + replayUrl + ' could not be fetched (' + error.message + ').');
    }).then(function () {
      removeRunDependency('replay');
    });
  });
})();
