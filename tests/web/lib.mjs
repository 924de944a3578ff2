// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser test's parts share: the checks' tally, a server for the
// page's folder, the native headless program's screen dumps, and the
// comparison of the page's canvas with a dump.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { delimiter, extname, join, resolve, sep } from 'node:path';

export const START_TIME = '10:20:30.40';
export const SCREEN_BYTES = 64000 + 768;

const tally = { passed: 0, failed: 0 };
export function check(name, ok, detail = '') {
  if (ok) {
    tally.passed++;
    console.log(`ok: ${name}`);
  } else {
    tally.failed++;
    console.log(`FAILED: ${name}${detail ? ` (${detail})` : ''}`);
  }
}
export const results = () => tally;

// The page's folder on a port of this machine only; nothing outside it.
// `routes` maps a path to a handler (request, response, body) of its own.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                '.json': 'application/json',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.tmzrec': 'text/plain' };
export function serve(root, routes = {}) {
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    const route = routes[url.pathname];
    if (route) {
      let body = '';
      request.on('data', (chunk) => (body += chunk));
      request.on('end', () => route(request, response, body));
      return;
    }
    const path = resolve(root, '.' + decodeURIComponent(url.pathname));
    if (!path.startsWith(root + sep) || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    response.end(readFileSync(path));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}
export const originOf = (server) => `http://127.0.0.1:${server.address().port}`;

// The headless host's dumps for a script file, run in `folder` on its
// "Levels.dat" and "High.dat".
export function headlessScreens(native, folder, scriptFile) {
  execFileSync(native, ['--headless', '--data-dir', folder, '--script', scriptFile, '--start-time', START_TIME],
               { cwd: folder });
  const screens = {};
  for (const line of readFileSync(scriptFile, 'utf8').split('\n')) {
    const m = /^screen\s+(\S+)/.exec(line);
    if (m) screens[m[1]] = readFileSync(join(folder, m[1]));
  }
  return screens;
}

// The one dump `name` of a script given as text.
export function headlessDump(native, folder, script, name) {
  const file = join(folder, `${name}.script`);
  writeFileSync(file, script);
  return headlessScreens(native, folder, file)[name];
}

// How many colour components of the page's canvas differ from a dump.
export async function canvasDiffers(page, dump) {
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, 320, 200).data);
  });
  const expand = (v) => (v << 2) | (v >> 4);
  let differ = 0;
  const box = [320, 200, -1, -1];
  for (let i = 0; i < 64000; i++) {
    const index = dump[i];
    for (let c = 0; c < 3; c++) {
      if (canvas[i * 4 + c] === expand(dump[64000 + index * 3 + c])) continue;
      differ++;
      const x = i % 320;
      const y = Math.floor(i / 320);
      box[0] = Math.min(box[0], x);
      box[1] = Math.min(box[1], y);
      box[2] = Math.max(box[2], x);
      box[3] = Math.max(box[3], y);
    }
  }
  if (differ > 0 && process.env.TMZ_DEBUG) console.log(`  (they differ within x ${box[0]}..${box[2]}, y ${box[1]}..${box[3]})`);
  return differ;
}

export function findChromium() {
  if (process.env.TMZ_CHROMIUM) return process.env.TMZ_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (set TMZ_CHROMIUM to its path)');
}

// The anchor page of the CPU figures: it draws a 320 x 200 canvas on every
// animation frame, as a page that shows a game's picture must at the least.
export const CANVAS_ANCHOR = `<!doctype html><canvas id="c" width="320" height="200"></canvas><script>
const g = document.getElementById('c').getContext('2d'); const im = g.createImageData(320, 200); let n = 0;
function draw() { n++; for (let i = 0; i < im.data.length; i += 4) { im.data[i] = n; im.data[i + 3] = 255; }
  g.putImageData(im, 0, 0); requestAnimationFrame(draw); }
requestAnimationFrame(draw);</script>`;

// A new page of `context` whose uncaught errors and console errors show in
// the test's output.
export async function openPage(context) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') console.log(`page console: ${m.text()}`);
  });
  return page;
}

// Waits for a condition in the page, polling; false when it never came.
export async function waitIn(page, condition, arg, timeoutMs) {
  try {
    await page.waitForFunction(condition, arg, { timeout: timeoutMs, polling: 100 });
    return true;
  } catch {
    return false;
  }
}

// Minimum, median and maximum of a list of figures, and how they print.
export const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return { min: v[0], median: v[Math.floor(v.length / 2)], max: v[v.length - 1] };
};
export const show = (s, digits = 2) => `${s.min.toFixed(digits)} / ${s.median.toFixed(digits)} / ${s.max.toFixed(digits)}`;

// A recording replayed and verified by the native program, run in `folder`:
// whether it verified, and what the program said.
export function verifyNatively(native, folder, file) {
  try {
    const report = execFileSync(native, ['--headless', '--data-dir', folder, '--replay', file, '--verify'],
                                { cwd: folder, encoding: 'utf8', stdio: 'pipe' });
    return { verified: true, report };
  } catch (e) {
    return { verified: false, report: `${e.stdout || ''}${e.stderr || ''}` };
  }
}

// The SHA-256 of a screen as the native replay reports it, from its report.
export function replayDigest(report) {
  const m = /([0-9a-f]{64})/.exec(report);
  return m ? m[1] : null;
}
