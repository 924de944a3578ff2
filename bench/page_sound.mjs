// SPDX-License-Identifier: GPL-3.0-or-later
// The sound's lag in the page, measured as the window's --stats measure
// it: from a change's machine time to the render, in the AudioWorklet,
// that hands its first sample to the browser (the browser's own output
// latency, AudioContext.outputLatency, comes after it and is printed
// beside it). The game plays the pause tone a dozen times (Enter in play,
// Enter again), with real key events. The anchor, in the same run: a bare
// page whose worklet takes a message stamped with the wall time and notes
// when its next render comes, the least any change posted from the page's
// thread can lag.
//
//   node bench/page_sound.mjs SITE_DIR [ROUNDS]    (bench/page_sound.sh builds and runs it)
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium, originOf, serve, stats, show } from '../tests/web/lib.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const siteDir = resolve(process.argv[2]);
const rounds = Number(process.argv[3] || 3);
const TONES = 12;

const ANCHOR_WORKLET = `class Bare extends AudioWorkletProcessor {
  constructor() { super(); this.waiting = []; this.lags = [];
    this.port.onmessage = (e) => this.waiting.push(e.data); }
  process(inputs, outputs) {
    const now = Date.now() + 0.5;
    for (const wall of this.waiting) this.lags.push(now - wall);
    this.waiting = [];
    if (this.lags.length >= ${2 * TONES}) { this.port.postMessage(this.lags); this.lags = []; }
    return true;
  } }
registerProcessor('bare', Bare);`;
const ANCHOR = `<!doctype html><script>
window.measure = async () => {
  const audio = new AudioContext({ latencyHint: 'interactive' });
  await audio.audioWorklet.addModule('/anchor-worklet.js');
  const node = new AudioWorkletNode(audio, 'bare', { numberOfInputs: 0, outputChannelCount: [1] });
  node.connect(audio.destination);
  let offset = -Infinity;
  const wall = () => { const p = performance.timeOrigin + performance.now(); const d = Date.now() - p;
    if (d > offset || d < offset - 1) offset = d; return p + offset; };
  const lags = new Promise((done) => (node.port.onmessage = (e) => done(e.data)));
  const timer = setInterval(() => node.port.postMessage(wall()), 71);
  const got = await lags;
  clearInterval(timer);
  return got;
};</script>`;

const server = await serve(siteDir, {
  '/anchor.html': (request, response) => response.writeHead(200, { 'Content-Type': 'text/html' }).end(ANCHOR),
  '/anchor-worklet.js': (request, response) =>
    response.writeHead(200, { 'Content-Type': 'text/javascript' }).end(ANCHOR_WORKLET),
});
const origin = originOf(server);
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--autoplay-policy=no-user-gesture-required'],
});
try {
  const page = await browser.newPage();
  const game = [];
  const anchor = [];
  let contextFigures = null;
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${origin}/anchor.html`);
    anchor.push(...(await page.evaluate(() => window.measure())));

    await page.goto(`${origin}/tamazkaze.html?round=${r}`);
    await page.waitForFunction(() => window.tamazkaze.entry === 'showMenu', null, { timeout: 60000 });
    await page.waitForTimeout(1500);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.tamazkaze.entry === 'playLoop', null, { timeout: 10000 });
    await page.waitForTimeout(300);
    for (let i = 0; i < TONES; i++) {
      await page.keyboard.press('Enter');
      await page.waitForTimeout(700);
      await page.keyboard.press('Enter');
      await page.waitForTimeout(733);
    }
    await page.waitForTimeout(500);
    const got = await page.evaluate(() => ({
      lags: window.tamazkaze.soundLags, late: window.tamazkaze.soundLate, lead: window.tamazkaze.soundLeadMs,
      output: window.tamazkaze.outputLatencyMs, base: window.tamazkaze.baseLatencyMs, audio: window.tamazkaze.audio,
    }));
    if (got.audio !== 'worklet') throw new Error(`the page's sound is ${got.audio}, not the worklet`);
    game.push(...got.lags);
    contextFigures = got;
  }
  const g = stats(game);
  const a = stats(anchor);
  console.log(`sound lag in the page, change's machine time to the worklet's render of its first sample, ms ` +
              `(min / median / max): ${show(g, 1)} over ${game.length} changes, ${contextFigures.late} late; ` +
              `the worklet's lead ${contextFigures.lead.toFixed(1)} ms`);
  console.log(`the browser's own latency after the render: outputLatency ${contextFigures.output.toFixed(1)} ms ` +
              `(baseLatency ${contextFigures.base.toFixed(1)} ms); lag and outputLatency, median ` +
              `${(g.median + contextFigures.output).toFixed(1)} ms, max ${(g.max + contextFigures.output).toFixed(1)} ms`);
  console.log(`anchor, a bare worklet's next render after a message from the page's thread, ms: ${show(a, 1)}; ` +
              `median lag / anchor median ${(g.median / a.median).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
