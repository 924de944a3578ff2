// The web page in a real browser: Debian's chromium, headless, driven
// through its DevTools protocol (playwright-core). Every screen of a
// scripted tour must equal, pixel for pixel and palette entry for entry,
// the headless host's dump for the same script and start time; the high
// score must survive a reload; real key events must reach the game; and a
// page left in its menu must cost next to no CPU.
//
//   node browser_test.mjs SITE_DIR NATIVE_PROGRAM GAME_DIR
//
// SITE_DIR is build-web/site, NATIVE_PROGRAM the native tamazkaze and
// GAME_DIR the folder of its "Levels.dat" and shipped "High.dat".
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, copyFileSync, rmSync, statSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve, sep, extname, delimiter } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));
const [siteDir, nativeProgram, gameDir] = process.argv.slice(2).map((p) => resolve(p));
const START_TIME = '10:20:30.40';
const SCREEN_BYTES = 64000 + 768;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok: ${name}`);
  } else {
    failed++;
    console.log(`FAILED: ${name}${detail ? ` (${detail})` : ''}`);
  }
}

// The page's folder on a port of this machine only; nothing outside it.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };
function serve(root) {
  const server = createServer((request, response) => {
    const path = resolve(root, '.' + decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(root + sep) || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    response.end(readFileSync(path));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// The headless host's dumps for a script, run in `folder`.
function headlessScreens(folder, scriptFile) {
  execFileSync(nativeProgram, ['--headless', '--script', scriptFile, '--start-time', START_TIME], { cwd: folder });
  const screens = {};
  for (const line of readFileSync(scriptFile, 'utf8').split('\n')) {
    const m = /^screen\s+(\S+)/.exec(line);
    if (m) screens[m[1]] = readFileSync(join(folder, m[1]));
  }
  return screens;
}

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

function findChromium() {
  if (process.env.TMZ_CHROMIUM) return process.env.TMZ_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (set TMZ_CHROMIUM to its path)');
}

const work = mkdtempSync(join(tmpdir(), 'tamazkaze-browser-'));
const server = await serve(siteDir);
const origin = `http://127.0.0.1:${server.address().port}`;
// Chromium as the test machine has it: no network of its own, a fresh
// profile (Playwright makes one and passes --no-sandbox itself).
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
});
try {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') console.log(`page console: ${m.text()}`);
  });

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
  execFileSync(nativeProgram, ['--headless', '--script', '-', '--start-time', START_TIME],
               { cwd: work, input: 'wait 1500\nkey down down enter\nwait 800\nscreen keys\n' });
  const keysExpected = readFileSync(join(work, 'keys'));
  const startMs = Date.now();
  await page.goto(`${origin}/tamazkaze.html`);
  await page.waitForFunction(() => window.tamazkaze.framesDrawn >= 2, null, { timeout: 60000 });
  const firstFrameMs = await page.evaluate(() => window.tamazkaze.firstFrameMs);
  console.log(`first frame drawn ${firstFrameMs.toFixed(0)} ms after the page began to load`);
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    window.prevented = [];
    document.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
  });

  // The menu, left alone: its CPU use over 10 s.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  const t0 = Date.now();
  await page.waitForTimeout(10000);
  const cpu = (await taskSeconds() - before) / ((Date.now() - t0) / 1000);
  console.log(`menu CPU use over 10 s: ${(cpu * 100).toFixed(2)} % of one core`);
  check('a page in its menu costs next to no CPU', cpu < 0.05, `${(cpu * 100).toFixed(2)} %`);

  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, 320, 200).data);
  });
  const expand = (v) => (v << 2) | (v >> 4);
  let differ = 0;
  for (let i = 0; i < 64000; i++) {
    const index = keysExpected[i];
    for (let c = 0; c < 3; c++) if (canvas[i * 4 + c] !== expand(keysExpected[64000 + index * 3 + c])) differ++;
  }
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

  // Sound: the pause key's tone in a game, started from the menu.
  for (const key of ['x', 'ArrowUp', 'ArrowUp', 'Enter']) await page.keyboard.press(key);
  await page.waitForTimeout(2500);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000);
  const sound = await page.evaluate(() => [window.tamazkaze.audio, window.tamazkaze.loudest]);
  check('the pause key sounds through Web Audio', sound[0] === 'on' && sound[1] > 0.05, JSON.stringify(sound));

  const shot = join(work, 'page.png');
  await page.screenshot({ path: shot });
  console.log(`screenshot of the page: ${shot} (${Date.now() - startMs} ms of play)`);
  await context.close();
} finally {
  await browser.close();
  server.close();
  if (!process.env.TMZ_KEEP) rmSync(work, { recursive: true, force: true });
}

let size = 0;
for (const f of ['tamazkaze.html', 'tamazkaze.css', 'tamazkaze.js', 'tamazkaze.wasm']) size += statSync(join(siteDir, f)).size;
console.log(`page size: ${(size / 1024).toFixed(0)} KiB (html, css, js and wasm, the data files packed in)`);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
