// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded games in the page: a game played with real key events, saved by
// "Save recording", verifies with the native program and can be sent to a
// hall of fame; the shipped complete game replays in the page to the
// native replay's final screen, also where the browser has no Web Crypto,
// and a replay at real speed stops on Esc.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { check, openPage, replayDigest, verifyNatively, waitIn } from './lib.mjs';
import { backAtMenu, playToNameEntry } from './play.mjs';

export async function recordingChecks({ browser, origin, native, work, fixture, hallPosts }) {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 }, acceptDownloads: true });
  const page = await openPage(context);
  await page.goto(`${origin}/tamazkaze.html`);
  await page.evaluate((hall) => localStorage.setItem('tamazkaze-hall-address', hall), `${origin}/hall`);
  await waitIn(page, () => window.tamazkaze.framesDrawn >= 1, null, 60000);
  await page.waitForTimeout(1500);
  await page.keyboard.press('Enter');
  const seen = [];
  const naming = await playToNameEntry(page, () => page.keyboard.press('ArrowRight'), () => page.keyboard.press('Enter'),
                                       () => page.keyboard.press('Backspace'), seen);
  await page.keyboard.type('KEYS');
  await page.keyboard.press('Enter');
  const back = naming && (await backAtMenu(page, () => page.keyboard.press('x')));
  check('a game played with key events ends, its name kept', back, seen.join(', '));

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-recording')]);
  const file = join(work, 'keys.tmzrec');
  await download.saveAs(file);
  const text = readFileSync(file, 'utf8');
  check('"Save recording" downloads a .tmzrec of host web', download.suggestedFilename().endsWith('.tmzrec') &&
        /^tamazkaze-recording 1\n/.test(text) && /\nhost web\n/.test(text), download.suggestedFilename());
  const { verified, report } = verifyNatively(native, work, file);
  check('the downloaded recording verifies with the native program', verified, report.trim());
  const best = await page.evaluate(() => window.tamazkaze.bestRecording());
  check('the page keeps its best game\'s recording', best !== null && best.text === text);

  // Sent to the hall whose address the page's setting names.
  await page.click('#send-to-hall');
  const answered = await waitIn(page, () => window.tamazkaze.hall !== null, null, 10000);
  const hall = await page.evaluate(() => window.tamazkaze.hall);
  check('"Send to the hall" posts the recording and shows the answer',
        answered && hall.status === 201 && hallPosts.length === 1 && hallPosts[0] === text &&
        /201/.test(await page.textContent('#notice')), JSON.stringify(hall));

  // The shipped complete game, replayed on virtual time in the page, comes
  // to the native replay's final screen.
  const nativeDigest = replayDigest(verifyNatively(native, work, fixture).report);
  const t0 = Date.now();
  await page.goto(`${origin}/tamazkaze.html?replay=${encodeURIComponent('/fixtures/complete_game.tmzrec')}&verify`);
  await waitIn(page, () => window.tamazkaze.replay !== null, null, 120000);
  const replay = await page.evaluate(() => window.tamazkaze.replay);
  check('the shipped complete game replays in the page to the native digest',
        replay && replay.matches && replay.screen === nativeDigest && replay.score === 4343,
        JSON.stringify(replay));
  console.log(`the complete game replayed and checked in the page in ${Date.now() - t0} ms`);

  // Served over plain http to another machine, a page has no Web Crypto;
  // its digests are its own.
  const bare = await browser.newContext({ viewport: { width: 960, height: 760 } });
  await bare.addInitScript(() => Object.defineProperty(Crypto.prototype, 'subtle', { get: () => undefined }));
  const plain = await bare.newPage();
  await plain.goto(`${origin}/tamazkaze.html?replay=${encodeURIComponent('/fixtures/complete_game.tmzrec')}&verify`);
  await waitIn(plain, () => window.tamazkaze.replay !== null, null, 120000);
  const plainReplay = await plain.evaluate(() => [!!window.crypto.subtle, window.tamazkaze.replay]);
  check('without Web Crypto the complete game still replays in the page to the native digest',
        !plainReplay[0] && plainReplay[1] && plainReplay[1].matches && plainReplay[1].screen === nativeDigest,
        JSON.stringify(plainReplay));
  await bare.close();

  // At real speed Esc stops it, and the page says so.
  await page.goto(`${origin}/tamazkaze.html?replay=${encodeURIComponent('/fixtures/complete_game.tmzrec')}`);
  await waitIn(page, () => window.tamazkaze.entry === 'playLoop', null, 30000);
  await page.keyboard.press('Escape');
  await waitIn(page, () => window.tamazkaze.replay !== null, null, 10000);
  const stopped = await page.evaluate(() => [window.tamazkaze.replay, document.getElementById('notice').textContent]);
  check('a replay at real speed stops on Esc and says so', stopped[0] && stopped[0].stopped && /stopped/.test(stopped[1]),
        JSON.stringify(stopped));

  // Only a recording of the page's own server.
  await page.goto(`${origin}/tamazkaze.html?replay=${encodeURIComponent('http://elsewhere.invalid/game.tmzrec')}`);
  await page.waitForTimeout(1500);
  check('a recording from another server is refused, saying so',
        /only recordings from its own server/.test(await page.textContent('#notice')));
  await context.close();
}
