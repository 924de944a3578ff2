// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a phone: an emulated 390 x 844 touch screen (CDP's device
// metrics and touch emulation). The whole picture and the controls fit
// with no scroll bar, upright and sideways; touches on the direction pad
// (a tap, and a finger sliding from one arrow to another) and swipes on the
// picture steer through the same screens as the same keys do headless; a
// whole game is played by touch alone, the name typed through the phone's
// keyboard (the page's hidden input) is kept and shown, and the game's
// recording verifies with the native program.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasDiffers, check, headlessDump, openPage, START_TIME, verifyNatively, waitIn } from './lib.mjs';
import { backAtMenu, playToNameEntry } from './play.mjs';

// The keys the touches below stand for, headless.
export const OPTIONS_SCRIPT = 'wait 1500\nkey down enter\nwait 800\nkey right right down right\nwait 800\nscreen touch-options\n';

async function layout(page, what, shot) {
  await page.waitForTimeout(400);
  const l = await page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const root = document.documentElement;
    return {
      touch: document.body.classList.contains('touch'), w: innerWidth, h: innerHeight,
      scrollW: root.scrollWidth, scrollH: root.scrollHeight, screen: box('screen'), pad: box('pad'), keys: box('keys'),
    };
  });
  const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= l.w + 0.5 && b.bottom <= l.h + 0.5 && b.width > 0;
  const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  const s = l.screen;
  check(`${what}: the touch controls show`, l.touch);
  check(`${what}: no scroll bar`, l.scrollW <= l.w && l.scrollH <= l.h, `${l.scrollW} x ${l.scrollH} in ${l.w} x ${l.h}`);
  check(`${what}: the whole picture, at 4:3`, inside(s) && Math.abs(s.width * 3 - s.height * 4) <= 4,
        JSON.stringify(s));
  check(`${what}: the pad and the buttons on the screen, clear of the picture`,
        inside(l.pad) && inside(l.keys) && apart(s, l.pad) && apart(s, l.keys), JSON.stringify([l.pad, l.keys]));
  // As large as fits: the picture takes the whole width upright, and most of
  // the height sideways (beside the controls).
  const large = l.h > l.w ? s.width >= l.w - 1 : s.height >= 0.75 * l.h;
  check(`${what}: the picture as large as fits`, large, `${s.width} x ${s.height} in ${l.w} x ${l.h}`);
  await page.screenshot({ path: shot });
  console.log(`phone layout, ${what}: ${shot}`);
  return l;
}

export async function phoneChecks({ browser, origin, native, work, shots }) {
  const context = await browser.newContext({ viewport: null });
  const page = await openPage(context);
  const cdp = await context.newCDPSession(page);
  const metrics = (width, height) =>
    cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 2, mobile: true });
  await metrics(390, 844);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  // Touches through CDP, in CSS pixels of the page.
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const centre = (selector) =>
    page.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, selector);
  const tap = async (selector) => {
    const p = await centre(selector);
    await touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]);
    await page.waitForTimeout(60);
    await touch('touchEnd', []);
    await page.waitForTimeout(150);
  };
  // A finger drawn from one place to another in small steps.
  const slide = async (from, to, steps = 8) => {
    await touch('touchStart', [{ x: from.x, y: from.y, id: 1 }]);
    for (let i = 1; i <= steps; i++) {
      await touch('touchMove', [{ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps, id: 1 }]);
      await page.waitForTimeout(20);
    }
    await touch('touchEnd', []);
    await page.waitForTimeout(150);
  };
  const swipe = async (dx, dy) => {
    const c = await centre('#screen');
    await slide(c, { x: c.x + dx, y: c.y + dy });
  };

  await page.goto(`${origin}/tamazkaze.html`);
  await waitIn(page, () => window.tamazkaze.framesDrawn >= 1, null, 60000);
  await page.waitForTimeout(1500);
  mkdirSync(shots, { recursive: true });
  await layout(page, 'upright, 390 x 844', join(shots, 'phone-portrait.png'));

  // The options by touch: the pad's down and Enter open them; two swipes to
  // the right, then a finger on the pad's down that slides to its right.
  await tap('[data-arrow="ArrowDown"]');
  await tap('[data-key="Enter"]');
  await page.waitForTimeout(800);
  await swipe(70, 0);
  await swipe(70, 0);
  await slide(await centre('[data-arrow="ArrowDown"]'), await centre('[data-arrow="ArrowRight"]'));
  await page.waitForTimeout(800);
  const expected = headlessDump(native, work, OPTIONS_SCRIPT, 'touch-options');
  const differ = await canvasDiffers(page, expected);
  check('touches on the pad and swipes steer as the keys do headless', differ === 0, `${differ} components differ`);

  await metrics(844, 390);
  await layout(page, 'sideways, 844 x 390', join(shots, 'phone-landscape.png'));
  await metrics(390, 844);

  // A whole game by touch: Esc back to the menu, up to START, Enter; the
  // pad starts the worm and Enter goes on after a crash.
  await tap('[data-key="Escape"]');
  await page.waitForTimeout(600);
  await tap('[data-arrow="ArrowUp"]');
  await tap('[data-key="Enter"]');
  const seen = [];
  const naming = await playToNameEntry(page, () => tap('[data-arrow="ArrowRight"]'), () => tap('[data-key="Enter"]'),
                                       () => tap('[data-arrow="ArrowRight"]'), seen);
  check('a game played by touch comes to the name entry', naming, seen.join(', '));
  const focused = await waitIn(page, () => document.activeElement && document.activeElement.id === 'name-input', null, 3000);
  check('the name entry brings up the phone\'s keyboard (the hidden input has the focus)', focused);
  // Typed as a phone's keyboard types: the two characters the arrow that
  // ended the game left in the keyboard buffer (NUL and its scan code, as
  // a keyboard's would) deleted, text inserted, a slip taken back.
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.insertText('TOUCX');
  await page.keyboard.press('Backspace');
  await page.keyboard.insertText('H');
  await page.waitForTimeout(300);
  await tap('[data-key="Enter"]');
  // The high score screen, then the title and the menu; then HIGH SCORES
  // from the menu shows the name as kept.
  await backAtMenu(page, () => tap('[data-arrow="ArrowLeft"]'));
  const highDat = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/kept/High.dat')));
  const name = highDat.split('\n').slice(0, 5).map((l) => String.fromCharCode(Number(l.trim()))).join('');
  check('the name typed on the phone\'s keyboard is kept in "High.dat"', name === 'TOUCH', JSON.stringify(highDat));
  await tap('[data-arrow="ArrowDown"]');
  await tap('[data-arrow="ArrowDown"]');
  await tap('[data-key="Enter"]');
  await page.waitForTimeout(1200);
  const folder = join(work, 'phone');
  mkdirSync(folder, { recursive: true });
  copyFileSync(join(work, 'Levels.dat'), join(folder, 'Levels.dat'));
  writeFileSync(join(folder, 'High.dat'), highDat);
  const shown = headlessDump(native, folder, 'wait 1500\nkey down down enter\nwait 800\nscreen high\n', 'high');
  const shownDiffer = await canvasDiffers(page, shown);
  if (process.env.TMZ_DEBUG) {
    await page.locator('#screen').screenshot({ path: join(shots, 'debug-high.png') });
    execFileSync(native, ['--headless', '--data-dir', folder, '--script', '-', '--start-time', START_TIME],
                 { cwd: folder, input: 'wait 1500\nkey down down enter\nwait 800\nshot debug-native-high.png\n' });
    copyFileSync(join(folder, 'debug-native-high.png'), join(shots, 'debug-native-high.png'));
  }
  check('the high score screen shows the name typed by touch', shownDiffer === 0, `${shownDiffer} components differ`);

  // The game played by touch, as the page recorded it, verifies natively.
  const recording = await page.evaluate(() => window.tamazkaze.recording);
  const file = join(work, 'touch.tmzrec');
  writeFileSync(file, recording ? recording.text : '');
  const { verified, report } = verifyNatively(native, work, file);
  check('the game played by touch, recorded in the page, verifies with the native program', verified, report.trim());
  const keyLines = (recording ? recording.text : '').split('\n').filter((l) => l.startsWith('key ')).length;
  console.log(`the touch game's recording: ${keyLines} keys, ${recording ? recording.score : '?'} points`);
  await context.close();
}
