// SPDX-License-Identifier: GPL-3.0-or-later
// A gamepad in the page. Headless Chromium connects no pads, so the page is
// given a stand-in navigator.getGamepads whose one pad (the standard
// mapping) the test presses: the D-pad and A, and the left stick, give the
// same screens as the keys do headless.
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { canvasDiffers, check, headlessDump, openPage, waitIn } from './lib.mjs';
import { OPTIONS_SCRIPT } from './phone.mjs';

export async function padChecks({ browser, origin, native, work, gameDir }) {
  // The pad's page starts from the shipped files, as the headless run must.
  const folder = join(work, 'pads');
  mkdirSync(folder, { recursive: true });
  for (const name of ['Levels.dat', 'High.dat']) copyFileSync(join(gameDir, name), join(folder, name));
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  await context.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.standInPad = { id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                          axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [window.standInPad, null, null, null];
  });
  const page = await openPage(context);
  const button = async (b) => {
    await page.evaluate((i) => Object.assign(window.standInPad.buttons[i], { pressed: true, value: 1 }), b);
    await page.waitForTimeout(120);
    await page.evaluate((i) => Object.assign(window.standInPad.buttons[i], { pressed: false, value: 0 }), b);
    await page.waitForTimeout(120);
  };
  const stick = async (x, y) => {
    await page.evaluate(([ax, ay]) => (window.standInPad.axes = [ax, ay, 0, 0]), [x, y]);
    await page.waitForTimeout(150);
    await page.evaluate(() => (window.standInPad.axes = [0, 0, 0, 0]));
    await page.waitForTimeout(150);
  };
  const UP = 12, DOWN = 13, RIGHT = 15, A = 0, B = 1;

  await page.goto(`${origin}/tamazkaze.html`);
  await waitIn(page, () => window.tamazkaze.framesDrawn >= 1, null, 60000);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await page.waitForTimeout(1500);
  // The options: D-pad down and A; the stick pushed right twice; the D-pad's
  // down and right.
  await button(DOWN);
  await button(A);
  await page.waitForTimeout(800);
  await stick(1, 0);
  await stick(0.9, 0.2);
  await button(DOWN);
  await button(RIGHT);
  await page.waitForTimeout(800);
  let differ = await canvasDiffers(page, headlessDump(native, folder, OPTIONS_SCRIPT, 'touch-options'));
  check('a gamepad\'s D-pad, stick and A steer as the keys do headless', differ === 0, `${differ} components differ`);

  // B is Esc: back to the menu; then HIGH SCORES by the D-pad and Start.
  await button(B);
  await page.waitForTimeout(600);
  await button(DOWN);
  await button(9);
  await page.waitForTimeout(1500);
  const expected = headlessDump(native, folder,
                                'wait 1500\nkey down enter\nwait 800\nkey right right down right\nwait 800\nkey esc\nwait 600\n' +
                                'key down enter\nwait 1500\nscreen pad-high\n',
                                'pad-high');
  differ = await canvasDiffers(page, expected);
  check('a gamepad\'s B and Start are Esc and Enter', differ === 0, `${differ} components differ`);
  await context.close();
}
