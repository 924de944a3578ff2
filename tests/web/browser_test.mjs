// SPDX-License-Identifier: GPL-3.0-or-later
// The web page in a real browser: Debian's chromium, headless, driven
// through its DevTools protocol (playwright-core). Every screen of a
// scripted tour must equal, pixel for pixel and palette entry for entry,
// the headless host's dump for the same script and start time; the high
// score must survive a reload; real key events must reach the game; a page
// left in its menu must cost a small part of what a page that only draws
// its canvas costs (idle.mjs); the sound runs in an AudioWorklet, lags its
// machine time by a few milliseconds and sleeps in silence. Then the parts of their own: the page
// on a phone by touch (phone.mjs), with a gamepad (pads.mjs), recorded games
// (recordings.mjs), two tabs saving one record (tabs.mjs), and the page as
// an app that works offline (offline.mjs).
//
//   node browser_test.mjs SITE_DIR NATIVE_PROGRAM GAME_DIR
//
// SITE_DIR is build-web/site, NATIVE_PROGRAM the native tamazkaze and
// GAME_DIR the folder of its "Levels.dat" and shipped "High.dat".
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, copyFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CANVAS_ANCHOR, canvasDiffers, check, findChromium, headlessScreens as nativeScreens, openPage, originOf,
         results, SCREEN_BYTES, serve, show, START_TIME, stats } from './lib.mjs';
import { idleChecks } from './idle.mjs';
import { offlineChecks } from './offline.mjs';
import { padChecks } from './pads.mjs';
import { phoneChecks } from './phone.mjs';
import { recordingChecks } from './recordings.mjs';
import { tabChecks } from './tabs.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const [siteDir, nativeProgram, gameDir] = process.argv.slice(2).map((p) => resolve(p));
const fixture = resolve(here, '../fixtures/complete_game.tmzrec');
const headlessScreens = (folder, scriptFile) => nativeScreens(nativeProgram, folder, scriptFile);

// Runs a script in the page and returns its dumps.
async function pageScreens(page, origin, scriptFile) {
  const script = readFileSync(scriptFile, 'utf8');
  const url = `${origin}/tamazkaze.html?start-time=${encodeURIComponent(START_TIME)}&script=${encodeURIComponent(script)}`;
  await page.goto(url);
  await page.waitForFunction(() => window.tamazkaze && window.tamazkaze.status !== null, null, { timeout: 120000 });
  const status = await page.evaluate(() => window.tamazkaze.status);
  const names = await page.evaluate(() => Object.keys(window.tamazkaze.screens));
  const screens = {};
  for (const name of names) {
    screens[name] = Buffer.from(await page.evaluate((n) => window.tamazkaze.screenBase64(n), name), 'base64');
  }
  return { status, screens };
}

function compareScreens(what, expected, got) {
  for (const [name, bytes] of Object.entries(expected)) {
    const mine = got[name];
    if (!mine || mine.length !== SCREEN_BYTES) {
      check(`${what}: ${name}`, false, 'the page made no such screen');
      continue;
    }
    let pixels = 0;
    for (let i = 0; i < 64000; i++) if (mine[i] !== bytes[i]) pixels++;
    let palette = 0;
    for (let i = 64000; i < SCREEN_BYTES; i++) if (mine[i] !== bytes[i]) palette++;
    check(`${what}: ${name} equals the headless host's`, pixels === 0 && palette === 0,
          `${pixels} pixels and ${palette} palette bytes differ`);
  }
}

const work = mkdtempSync(join(tmpdir(), 'tamazkaze-browser-'));
// The page's folder, the shipped complete game, and a stand-in hall of fame
// that takes a recorded game as the real one does.
const hallPosts = [];
const server = await serve(siteDir, {
  '/idle-anchor.html': (request, response) => response.writeHead(200, { 'Content-Type': 'text/html' }).end(CANVAS_ANCHOR),
  '/fixtures/complete_game.tmzrec': (request, response) =>
    response.writeHead(200, { 'Content-Type': 'text/plain' }).end(readFileSync(fixture)),
  '/hall/api/games': (request, response, body) => {
    if (request.method !== 'POST') {
      response.writeHead(405).end();
      return;
    }
    hallPosts.push(body);
    response.writeHead(201, { 'Content-Type': 'application/json' }).end(JSON.stringify({ id: 1, score: 0 }));
  },
});
const origin = originOf(server);
// Chromium as the test machine has it: no network of its own, a fresh
// profile (Playwright makes one and passes --no-sandbox itself).
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
});
try {
  // First, with no other page open: the menu's cost beside an anchor page's.
  await idleChecks({ browser, origin });

  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await openPage(context);

  // The tour, then the high score it saved, after a reload.
  for (const name of ['Levels.dat', 'High.dat']) copyFileSync(join(gameDir, name), join(work, name));
  const tour = join(here, 'tour.txt');
  const kept = join(here, 'kept.txt');
  const expectedTour = headlessScreens(work, tour);
  const expectedKept = headlessScreens(work, kept);

  const tourRun = await pageScreens(page, origin, tour);
  check('the tour ends with status 0', tourRun.status === 0, `status ${tourRun.status}`);
  compareScreens('tour', expectedTour, tourRun.screens);
  const keptRun = await pageScreens(page, origin, kept);
  compareScreens('after a reload', expectedKept, keptRun.screens);

  // Played by real key events: two downs and Enter open HIGH SCORES.
  execFileSync(nativeProgram, ['--headless', '--data-dir', work, '--script', '-', '--start-time', START_TIME],
               { cwd: work, input: 'wait 1500\nkey down down enter\nwait 800\nscreen keys\n' });
  const keysExpected = readFileSync(join(work, 'keys'));
  const startMs = Date.now();
  await page.goto(`${origin}/tamazkaze.html`);
  await page.waitForFunction(() => window.tamazkaze.framesDrawn >= 1 && window.tamazkaze.entry === 'showMenu', null, { timeout: 60000 });
  const firstFrameMs = await page.evaluate(() => window.tamazkaze.firstFrameMs);
  console.log(`first frame drawn ${firstFrameMs.toFixed(0)} ms after the page began to load`);
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    window.prevented = [];
    document.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
  });

  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  const differ = await canvasDiffers(page, keysExpected);
  check('key events open HIGH SCORES as in the headless host', differ === 0, `${differ} components differ`);
  const prevented = await page.evaluate(() => window.prevented);
  check('the browser does not scroll on the arrows', prevented.length === 3 && prevented.every((p) => p),
        JSON.stringify(prevented));
  check('the page keeps the high score in the browser', (await page.evaluate(() => window.tamazkaze.storage)) === 'kept');

  // A hidden tab holds machine time, as the window does on focus loss. The
  // headless browser never hides a tab, so the page is told it is hidden.
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  const machine = () => page.evaluate(() => window.tamazkaze.machineSeconds());
  await setHidden(true);
  const hiddenAt = await machine();
  await page.waitForTimeout(2000);
  const hiddenFor = (await machine()) - hiddenAt;
  await setHidden(false);
  await page.waitForTimeout(1000);
  const shownFor = (await machine()) - hiddenAt - hiddenFor;
  check('machine time holds while the tab is hidden and goes on when shown', hiddenFor < 0.1 && shownFor > 0.5,
        `${hiddenFor.toFixed(3)} s in 2 s hidden, ${shownFor.toFixed(3)} s in 1 s shown`);

  // Sound: the pause key's tone in a game, started from the menu, four
  // times. Each change lags its machine time, to the worklet's render of its
  // first sample, by the worklet's lead and a buffer of the browser's:
  // about 10 ms; the median is held to twice that.
  for (const key of ['x', 'ArrowUp', 'ArrowUp', 'Enter']) await page.keyboard.press(key);
  await page.waitForTimeout(2500);
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
  }
  await page.waitForTimeout(500);
  const sound = await page.evaluate(() => [window.tamazkaze.audio, window.tamazkaze.loudest]);
  check('the pause key sounds through an AudioWorklet', sound[0] === 'worklet' && sound[1] > 0.05, JSON.stringify(sound));
  const lags = stats(await page.evaluate(() => window.tamazkaze.soundLags));
  const [count, output] = await page.evaluate(() => [window.tamazkaze.soundLags.length, window.tamazkaze.outputLatencyMs]);
  console.log(`sound lag, machine time to the worklet's render, ms (min / median / max): ${count ? show(lags, 1) : 'none'} ` +
              `over ${count} changes; then the browser's outputLatency ${output !== undefined ? output.toFixed(1) : '?'} ms`);
  check('the sound lags its machine time by 20 ms at most (median), the browser\'s output latency aside',
        count >= 8 && lags.median <= 20, `${count} changes, median ${lags.median} ms`);
  // Silence suspends the sound after a while; the next tone resumes it.
  await page.waitForTimeout(3000);
  const suspended = await page.evaluate(() => window.tamazkaze.suspends);
  check('after a silence the page suspends its sound', suspended >= 1, `${suspended} suspends`);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(800);
  const again = await page.evaluate((n) => window.tamazkaze.soundLags.length - n, count);
  check('the next tone resumes the sound and its worklet renders it', again >= 1, `${again} changes rendered`);

  const shot = join(work, 'page.png');
  await page.screenshot({ path: shot });
  console.log(`screenshot of the page: ${shot} (${Date.now() - startMs} ms of play)`);
  await context.close();

  const shots = process.env.TMZ_SHOTS || work;
  await phoneChecks({ browser, origin, native: nativeProgram, work, shots });
  await padChecks({ browser, origin, native: nativeProgram, work, gameDir });
  await recordingChecks({ browser, origin, native: nativeProgram, work, fixture, hallPosts });
  await tabChecks({ browser, origin });
  await offlineChecks({ browser, siteDir, native: nativeProgram, work, gameDir });
} finally {
  await browser.close();
  server.close();
  if (!process.env.TMZ_KEEP) rmSync(work, { recursive: true, force: true });
}

let size = 0;
for (const f of ['tamazkaze.html', 'tamazkaze.css', 'tamazkaze.js', 'tamazkaze.wasm']) size += statSync(join(siteDir, f)).size;
console.log(`page size: ${(size / 1024).toFixed(0)} KiB (html, css, js and wasm, the data files packed in)`);
const { passed, failed } = results();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
