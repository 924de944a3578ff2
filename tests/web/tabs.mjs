// SPDX-License-Identifier: GPL-3.0-or-later
// Two tabs of the page keep one "High.dat": however their saves fall, a
// worse result never replaces a better one. Each round starts from the
// shipped record; tab A plays a quick scripted game that ends with 0
// points, tab B one that eats an apple (10 points), both started together
// with their starts staggered by a different amount each round, so that
// either tab may save first and some saves overlap. Each save looks at
// the record again under a lock against the other tabs; whichever came
// first, the better result must be the one kept.
import { check, START_TIME, waitIn } from './lib.mjs';

// "High.dat" for a name and a score (the score is stored divided by 5).
function highDat(name, score) {
  const codes = Array.from(name.padEnd(10, ' ')).map((c) => c.charCodeAt(0));
  return [...codes, score / 5].map((n) => ` ${n} \r\n`).join('');
}

// A game from the menu, three crashes and the name; the first life of the
// better one turns down onto the level's first apple.
const game = (firstLife, name) => ['wait 1200', 'key enter', 'wait 1000', ...firstLife, 'wait 1500', 'key enter',
                                   'wait 1000', 'key down', 'wait 4500', 'key enter', 'wait 1000', 'key left',
                                   'wait 6000', `type ${name}`, 'wait 300', 'key enter', 'wait 1500', ''].join('\n');
const WORSE = game(['key right', 'wait 4500'], 'WORSE');
const BETTER = game(['key right', 'wait 1720', 'key down', 'wait 2500'], 'BETTER');
const SHIPPED = highDat('', 0);
// How much later tab B starts than tab A, round by round (ms; below 0, A
// starts later).
const STAGGER = [0, 150, -150, 40, -40, 400, -400, 90, -90, 250, -250, 15, -15, -60, -120, -200, -30, -5, 1000, -1000];

// Each save's lock, as the tab got it, in wall-clock ms.
function stampLocks() {
  const request = navigator.locks.request.bind(navigator.locks);
  navigator.locks.request = (name, ...rest) => {
    const callback = rest.pop();
    return request(name, ...rest, (lock) => {
      window.tmzLockedAt = performance.timeOrigin + performance.now();
      return callback(lock);
    });
  };
}

// A query of its own each round, so that each is a new load.
const scripted = (origin, round, script) => `${origin}/tamazkaze.html?round=${round}#start-time=` +
  `${encodeURIComponent(START_TIME)}&script=${encodeURIComponent(script)}`;

export async function tabChecks({ browser, origin }) {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  await context.addInitScript(stampLocks);
  const a = await context.newPage();
  const b = await context.newPage();
  await a.goto(`${origin}/tamazkaze.html`);
  await waitIn(a, () => window.tamazkaze.entry === 'showMenu' && window.tamazkaze.storage === 'kept', null, 60000);
  const reset = (page) => page.evaluate((text) => new Promise((done) => {
    FS.writeFile('/kept/High.dat', text);
    FS.syncfs(false, done);
  }), SHIPPED);
  const finished = (page) => waitIn(page, () => window.tamazkaze.status !== null, null, 60000);
  const later = (ms) => new Promise((done) => setTimeout(done, Math.max(0, ms)));

  const kept = [];
  const order = { a: 0, b: 0 };
  // Rounds where B saved while A was on its name entry from the older record.
  let raced = 0;
  let unfinished = 0;
  for (const [round, stagger] of STAGGER.entries()) {
    await reset(a);
    await Promise.all([later(-stagger).then(() => a.goto(scripted(origin, round, WORSE))),
                       later(stagger).then(() => b.goto(scripted(origin, round, BETTER)))]);
    if (!(await finished(a)) || !(await finished(b))) unfinished++;
    const [aAt, bAt] = [await a.evaluate(() => window.tmzLockedAt), await b.evaluate(() => window.tmzLockedAt)];
    if (aAt !== undefined && (bAt === undefined || aAt < bAt)) order.a++;
    else order.b++;
    if (aAt !== undefined && bAt !== undefined && bAt < aAt) raced++;
    kept.push(await a.evaluate(() => new Promise((done) =>
      FS.syncfs(true, () => done(new TextDecoder().decode(FS.readFile('/kept/High.dat')))))));
  }
  const better = highDat('BETTER', 10);
  const wrong = kept.filter((k) => k !== better);
  console.log(`two tabs saving: ${STAGGER.length} rounds, tab A's worse result looked first in ${order.a}, ` +
              `tab B's better one in ${order.b}; in ${raced} B saved while A was asking for a name`);
  check('two tabs saving one record: the worse result never replaces the better one, whichever saves first',
        unfinished === 0 && wrong.length === 0 && order.a > 0 && order.b > 0,
        `${unfinished} rounds unfinished, ${wrong.length} kept another record: ${JSON.stringify(wrong[0])}; ` +
        `order ${JSON.stringify(order)}`);
  await context.close();
}
