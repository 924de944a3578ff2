// SPDX-License-Identifier: GPL-3.0-or-later
// A page left in its menu costs a small part of what a page that only
// draws a 320 x 200 canvas on every animation frame costs: the processor
// time of all the browser's renderer and GPU processes (CDP's
// SystemInfo.getProcessInfo), in alternating rounds with that anchor page,
// with no other page open. The menu costs a fifteenth to a twentieth of
// the anchor; the bound leaves the anchor's own swings and the processes'
// 10 ms ticks room, and a regression of four or five times fails it.
import { check, show, stats, waitIn } from './lib.mjs';

const ROUNDS = 3;
const SECONDS = 5;
const BOUND = 0.2;

// The anchor page is the server's /idle-anchor.html (lib.mjs's CANVAS_ANCHOR).
export async function idleChecks({ browser, origin }) {
  const cdp = await browser.newBrowserCDPSession();
  const seconds = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
    .filter((p) => p.type === 'renderer' || p.type === 'GPU').reduce((sum, p) => sum + p.cpuTime, 0);
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  const share = async () => {
    const c0 = await seconds();
    const t0 = Date.now();
    await page.waitForTimeout(SECONDS * 1000);
    return (await seconds() - c0) / ((Date.now() - t0) / 1000);
  };
  const menu = [];
  const anchor = [];
  for (let r = 0; r < ROUNDS; r++) {
    await page.goto(`${origin}/tamazkaze.html?idle=${r}`);
    await waitIn(page, () => window.tamazkaze.entry === 'showMenu' && window.tamazkaze.framesDrawn >= 1, null, 60000);
    await page.waitForTimeout(1500);
    menu.push(await share());
    await page.goto(`${origin}/idle-anchor.html`);
    await page.waitForTimeout(1500);
    anchor.push(await share());
  }
  await context.close();
  await cdp.detach();
  // Medians, as one round may take the end of the page before it.
  const ratio = stats(menu).median / stats(anchor).median;
  const percent = (list) => stats(list.map((v) => 100 * v));
  console.log(`menu left alone, renderer and GPU processes, % of one core (min / median / max): ${show(percent(menu))}; ` +
              `the canvas anchor page ${show(percent(anchor))}; menu / anchor, medians, ${ratio.toFixed(2)}`);
  check(`a page in its menu costs at most ${BOUND} of a page that only draws its canvas every frame`, ratio <= BOUND,
        `${ratio.toFixed(2)}`);
}
