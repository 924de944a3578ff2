// SPDX-License-Identifier: GPL-3.0-or-later
// The page's figures, each beside its anchor measured in the same run:
//  - virtual time: a scripted run in the page against the same script run
//    by the native headless program (wall time, min/median/max of rounds);
//  - CPU: the renderer and GPU processes while the page plays, against an
//    anchor page that only draws a 320 x 200 canvas on every animation frame;
//  - the first frame's time and the page's size.
//
//   [TMZ_BENCH_REPLAY=FILE.tmzrec] node bench/page_cpu.mjs SITE_DIR NATIVE_PROGRAM GAME_DIR [ROUNDS]
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CANVAS_ANCHOR, findChromium, originOf, serve, show, START_TIME, stats } from '../tests/web/lib.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const [siteDir, nativeProgram, gameDir] = process.argv.slice(2, 5).map((p) => resolve(p));
const rounds = Number(process.argv[5] || 3);
const SECONDS = 10;

const ANCHOR = CANVAS_ANCHOR;

// Processor time of the browser's processes of a type, from /proc.
function processTicks(type) {
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes(`--type=${type}`) || !cmd.includes('tamazkaze-bench-')) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // A process that ended meanwhile.
    }
  }
  return ticks;
}
const HZ = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());

const work = mkdtempSync(join(tmpdir(), 'tamazkaze-bench-'));
for (const name of ['Levels.dat', 'High.dat']) copyFileSync(join(gameDir, name), join(work, name));
const routes = { '/anchor.html': (request, response) => response.writeHead(200, { 'Content-Type': 'text/html' }).end(ANCHOR) };
if (process.env.TMZ_BENCH_REPLAY) {
  routes['/bench.tmzrec'] = (request, response) =>
    response.writeHead(200, { 'Content-Type': 'text/plain' }).end(readFileSync(process.env.TMZ_BENCH_REPLAY));
}
const server = await serve(siteDir, routes);
const origin = originOf(server);
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'
              ];
const context = await chromium.launchPersistentContext(join(work, 'profile'), {
  executablePath: findChromium(), args, viewport: { width: 960, height: 760 },
});

try {
  const page = context.pages()[0] || (await context.newPage());

  // Virtual time: the browser test's tour, then two minutes of the credits
  // rolling and the title, in the page and natively.
  const tour = readFileSync(join(here, '../tests/web/tour.txt'), 'utf8') + '\nwait 120000\n';
  const tourFile = join(work, 'tour.txt');
  writeFileSync(tourFile, tour);
  const nativeMs = [];
  const pageMs = [];
  for (let r = 0; r < rounds; r++) {
    const t0 = process.hrtime.bigint();
    execFileSync(nativeProgram, ['--headless', '--data-dir', work, '--script', tourFile, '--start-time', START_TIME], { cwd: work });
    nativeMs.push(Number(process.hrtime.bigint() - t0) / 1e6);
    await page.goto(`${origin}/tamazkaze.html?start-time=${encodeURIComponent(START_TIME)}&round=${r}` +
                    `#script=${encodeURIComponent(tour)}`);
    await page.waitForFunction(() => window.tamazkaze && window.tamazkaze.status !== null, null, { timeout: 120000 });
    pageMs.push(await page.evaluate(() => window.tamazkaze.runMs));
  }
  const ratio = pageMs.map((ms, i) => ms / nativeMs[i]);
  console.log(`virtual time, the tour and 2 min of credits: page ${show(stats(pageMs), 0)} ms, native process ${show(stats(nativeMs), 0)} ms` +
              ` (min / median / max); page / native ${show(stats(ratio))}`);

  // First frame.
  const first = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${origin}/tamazkaze.html`);
    await page.waitForFunction(() => window.tamazkaze.firstFrameMs !== null, null, { timeout: 60000 });
    first.push(await page.evaluate(() => window.tamazkaze.firstFrameMs));
  }
  console.log(`first frame: ${show(stats(first), 0)} ms from the start of the page's load`);

  // CPU while playing (a recorded game, TMZ_BENCH_REPLAY, replayed at real
  // speed from its first level on; else the menu), against the anchor page,
  // in alternating rounds.
  const replay = process.env.TMZ_BENCH_REPLAY;
  const measure = async (url, ready) => {
    await page.goto(url);
    if (ready) await page.waitForFunction(ready, null, { timeout: 60000 });
    await page.waitForTimeout(1000);
    const r0 = processTicks('renderer');
    const g0 = processTicks('gpu-process');
    const t0 = Date.now();
    await page.waitForTimeout(SECONDS * 1000);
    const wall = (Date.now() - t0) / 1000;
    return { renderer: (processTicks('renderer') - r0) / HZ / wall, gpu: (processTicks('gpu-process') - g0) / HZ / wall };
  };
  const game = [];
  const anchor = [];
  for (let r = 0; r < rounds; r++) {
    anchor.push(await measure(`${origin}/anchor.html`));
    game.push(await measure(replay ? `${origin}/tamazkaze.html?replay=/bench.tmzrec&round=${r}` : `${origin}/tamazkaze.html`,
                            replay ? () => window.tamazkaze.entry === 'playLoop' : () => window.tamazkaze.framesDrawn > 0));
  }
  const total = (m) => 100 * (m.renderer + m.gpu);
  console.log(`CPU, renderer + GPU process, % of one core: page ${show(stats(game.map(total)))},` +
              ` anchor page ${show(stats(anchor.map(total)))}; page / anchor ` +
              show(stats(game.map((g, i) => total(g) / total(anchor[i])))) +
              (replay ? ` (replaying ${replay})` : ' (the menu)'));

  let size = 0;
  for (const f of readdirSync(siteDir)) size += statSync(join(siteDir, f)).isFile() ? statSync(join(siteDir, f)).size : 0;
  console.log(`page size: ${(size / 1024).toFixed(0)} KiB (every file of the site)`);
} finally {
  await context.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
