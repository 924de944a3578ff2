// SPDX-License-Identifier: GPL-3.0-or-later
// A game played in the page as a player would, by whatever steers: start
// the worm, let it crash, go on after each crash, until the name entry.
import { waitIn } from './lib.mjs';

// `steer()` starts the worm moving; `enter()` presses Enter. A game starts
// with three lives: the first two crashes wait for Enter, the last for any
// key, `lastKey()`, which the name entry then finds in the keyboard buffer. Returns
// true once the game asks for a name; `seen` holds the entry points passed.
export async function playToNameEntry(page, steer, enter, lastKey, seen = [], timeoutMs = 120000) {
  const until = Date.now() + timeoutMs;
  let handled = -1;
  let crashes = 0;
  while (Date.now() < until) {
    const { entry, entries } = await page.evaluate(() => ({ entry: window.tamazkaze.entry, entries: window.tamazkaze.entries }));
    if (seen[seen.length - 1] !== `${entries} ${entry}`) seen.push(`${entries} ${entry}`);
    if (entry === 'runHighScoreEntry') return true;
    if (entries !== handled && entry === 'playLoop') {
      handled = entries;
      await page.waitForTimeout(300);
      await steer();
    } else if (entries !== handled && entry === 'loseLife') {
      handled = entries;
      await page.waitForTimeout(1500);
      if (++crashes < 3) await enter();
      else await lastKey();
    }
    await page.waitForTimeout(100);
  }
  return false;
}

// After the name: the high score screen, which waits for a key (`anyKey()`,
// which the menu then finds), then the title and the menu. True once there.
export async function backAtMenu(page, anyKey) {
  if (!(await waitIn(page, () => window.tamazkaze.entry === 'showHighScoreScreen', null, 10000))) return false;
  await page.waitForTimeout(1000);
  if (await page.evaluate(() => window.tamazkaze.entry === 'showHighScoreScreen')) await anyKey();
  return waitIn(page, () => window.tamazkaze.entry === 'showMenu' && window.tamazkaze.recording !== null, null, 30000);
}
