// SPDX-License-Identifier: GPL-3.0-or-later
// Two tabs of the page keep one "High.dat": a tab that saves a worse result
// than another tab saved meanwhile keeps the better one. Tab A loads the
// record (no score yet) and plays; tab B saves a better record while A plays;
// A's game then ends with the name entry, and its save, locked against the
// other tabs and looking at the record again, keeps B's.
import { check, waitIn } from './lib.mjs';
import { backAtMenu, playToNameEntry } from './play.mjs';

// "High.dat" for a name and a score (the score is stored divided by 5).
function highDat(name, score) {
  const codes = Array.from(name.padEnd(10, ' ')).map((c) => c.charCodeAt(0));
  return [...codes, score / 5].map((n) => ` ${n} \r\n`).join('');
}

export async function tabChecks({ browser, origin }) {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const a = await context.newPage();
  await a.goto(`${origin}/tamazkaze.html`);
  await waitIn(a, () => window.tamazkaze.entry === 'showMenu' && window.tamazkaze.storage === 'kept', null, 60000);
  const b = await context.newPage();
  await b.goto(`${origin}/tamazkaze.html`);
  await waitIn(b, () => window.tamazkaze.entry === 'showMenu' && window.tamazkaze.storage === 'kept', null, 60000);
  const better = highDat('OTHER TAB', 500);
  await b.evaluate((text) => new Promise((done) => {
    FS.writeFile('/kept/High.dat', text);
    FS.syncfs(false, done);
  }), better);
  await b.close();

  await a.bringToFront();
  await a.waitForTimeout(300);
  await a.keyboard.press('Enter');
  const naming = await playToNameEntry(a, () => a.keyboard.press('ArrowRight'), () => a.keyboard.press('Enter'),
                                       () => a.keyboard.press('Backspace'));
  await a.keyboard.type('WORSE');
  await a.keyboard.press('Enter');
  await backAtMenu(a, () => a.keyboard.press('x'));
  const kept = await a.evaluate(() => new Promise((done) =>
    FS.syncfs(true, () => done(new TextDecoder().decode(FS.readFile('/kept/High.dat'))))));
  check('a tab\'s worse result does not replace the better one another tab saved meanwhile', naming && kept === better,
        JSON.stringify(kept));
  await context.close();
}
