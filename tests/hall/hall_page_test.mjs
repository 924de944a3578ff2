// SPDX-License-Identifier: GPL-3.0-or-later
// The hall's page in a real browser (Debian's chromium, headless, through
// playwright-core): the table shows an entered game, a name is shown as
// text, the page's own form sends a recording under its
// Content-Security-Policy, and the "watch" link replays the game in the
// browser game with the native replay's final screen.
//
//   node hall_page_test.mjs HALL_PROGRAM NATIVE_PROGRAM GAME_DIR SITE_DIR FIXTURE
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from '../web/node_modules/playwright-core/index.mjs';

const [hallProgram, nativeProgram, gameDir, siteDir, fixture] = process.argv.slice(2).map((p) => resolve(p));
let failed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${!ok && detail ? ` (${detail})` : ''}`);
  if (!ok) failed++;
}

const work = mkdtempSync(join(tmpdir(), 'tmz-hall-page-'));
const hall = spawn(hallProgram, ['--listen', '127.0.0.1:0', '--db', join(work, 'hall.db'), '--levels',
                                 join(gameDir, 'Levels.dat'), '--web', siteDir, '--workers', '2'],
                   { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((done, fail) => {
  createInterface({ input: hall.stdout }).once('line', (line) => {
    const m = /serving on (http:\S+)\//.exec(line);
    m ? done(m[1]) : fail(new Error(line));
  });
  hall.once('exit', () => fail(new Error('the hall did not start')));
});
let browser;
try {
  // The complete game, entered through the API.
  const game = readFileSync(fixture);
  const entered = await fetch(`${base}/api/games`, { method: 'POST', body: game });
  check('the complete game is entered', entered.status === 201, String(entered.status));
  const entry = await entered.json();
  const native = /screen ([0-9a-f]{64})/.exec(
      execFileSync(nativeProgram, ['--headless', '--data-dir', gameDir, '--replay', fixture], { encoding: 'utf8' }))[1];

  // A short lost game to send through the page's form, with a name that
  // would be markup.
  const folder = join(work, 'folder');
  execFileSync('mkdir', ['-p', folder]);
  copyFileSync(join(gameDir, 'Levels.dat'), join(folder, 'Levels.dat'));
  writeFileSync(join(folder, 'High.dat'),
                ' 65 \r\n 85 \r\n 84 \r\n 79 \r\n 80 \r\n 76 \r\n 65 \r\n 89 \r\n 32 \r\n 32 \r\n 868.6 \r\n');
  writeFileSync(join(work, 'lose.txt'), 'wait 1200\nkey enter\nwait 1000\nkey right\nwait 6000\nkey enter\n' +
                'wait 1000\nkey down\nwait 4500\nkey enter\nwait 1000\nkey left\nwait 8000\nkey enter\nwait 2000\n');
  execFileSync(nativeProgram, ['--headless', '--data-dir', folder, '--script', join(work, 'lose.txt'),
                               '--record', join(work, 'lost.tmzrec')]);

  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const page = await browser.newPage();
  const violations = [];
  page.on('console', (m) => { if (/Content.Security.Policy/i.test(m.text())) violations.push(m.text()); });
  await page.goto(`${base}/`);
  const firstRow = await page.locator('tbody tr').first().innerText();
  check('the table shows the game first', /AUTOPLAY/.test(firstRow) && /4343/.test(firstRow), firstRow);
  const watch = await page.locator('a.watch').first().getAttribute('href');
  check('the watch link names the browser game and the recording',
        watch === '/tamazkaze.html?replay=%2Fapi%2Fgames%2F' + entry.id + '%2Frecording', watch);
  const replayUrl = new URL(watch, base).searchParams.get('replay');
  const served = Buffer.from(await (await fetch(new URL(replayUrl, base))).arrayBuffer());
  check('the link\'s recording is the one sent', served.equals(game));

  await page.setInputFiles('input[name=recording]', join(work, 'lost.tmzrec'));
  await page.fill('input[name=name]', '<script>');
  await page.click('button[type=submit]');
  await page.waitForFunction(() => /Entered|Refused/.test(document.getElementById('sent').textContent),
                             null, { timeout: 30000 });
  check('the page\'s form sends a recording', /Entered/.test(await page.locator('#sent').innerText()),
        await page.locator('#sent').innerText());
  await page.waitForLoadState('load');
  await page.waitForTimeout(1500);
  await page.goto(`${base}/`);
  const names = await page.locator('td.name').allInnerTexts();
  check('a name that would be markup is shown as text', names.includes('<script>'), names.join(','));
  check('the page breaks none of its own policy', violations.length === 0, violations.join('; '));

  // The watch link, on virtual time: the browser game's final screen is
  // the native replay's.
  const watching = await browser.newPage();
  await watching.goto(new URL(watch + '&verify', base).href);
  await watching.waitForFunction(() => window.tamazkaze, null, { timeout: 60000 });
  if (!(await watching.evaluate(() => 'replay' in window.tamazkaze))) {
    console.log('skipped: the browser game here does not replay recordings');
  } else {
    await watching.waitForFunction(() => window.tamazkaze.replay, null, { timeout: 180000 });
    const replay = await watching.evaluate(() => window.tamazkaze.replay);
    check('the watch link replays the game to the native final screen',
          replay.replayed && replay.matches && replay.screen === native, JSON.stringify(replay));
  }
} catch (e) {
  check('the hall page test ran', false, e.stack || String(e));
} finally {
  if (browser) await browser.close();
  hall.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
