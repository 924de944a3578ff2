// SPDX-License-Identifier: GPL-3.0-or-later
// The page as an app: after one visit its service worker has kept every file,
// so with the network off (and the server gone) a reload still shows the
// title and plays; the manifest has no errors and Chromium finds the page
// installable. And storage that never answers: the game still starts,
// without keeping its record, and says so.
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { canvasDiffers, check, headlessDump, openPage, originOf, serve, waitIn } from './lib.mjs';

export async function offlineChecks({ browser, siteDir, native, work, gameDir }) {
  // The new origin starts from the shipped files, as this headless run does.
  const folder = join(work, 'offline');
  mkdirSync(folder, { recursive: true });
  for (const name of ['Levels.dat', 'High.dat']) copyFileSync(join(gameDir, name), join(folder, name));
  const keysDump = headlessDump(native, folder, 'wait 1500\nkey down down enter\nwait 800\nscreen keys\n', 'keys');
  // A server of its own, so the page's origin and service worker are new.
  const server = await serve(siteDir);
  const origin = originOf(server);
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await openPage(context);
  const cdp = await context.newCDPSession(page);
  await page.goto(`${origin}/tamazkaze.html`);
  const kept = await waitIn(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.active || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const cache = await caches.open(names[0]);
    return (await cache.keys()).length >= 10;
  }, null, 30000);
  check('the service worker keeps the page\'s files after one visit', kept);

  const manifest = await cdp.send('Page.getAppManifest');
  check('the manifest has no errors', manifest.errors.length === 0 && manifest.url.endsWith('tamazkaze.webmanifest'),
        JSON.stringify(manifest.errors));
  // The test's browser context is a fresh one, which Chromium counts as
  // incognito, where nothing installs; every other check must pass.
  const installable = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
    .filter((e) => e.errorId !== 'in-incognito');
  check('Chromium finds the page installable', installable.length === 0, JSON.stringify(installable));

  // The network off, the server gone: a reload still plays.
  await page.reload();
  server.close();
  server.closeAllConnections();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.reload();
  const shown = await waitIn(page, () => window.tamazkaze && window.tamazkaze.framesDrawn >= 1, null, 30000);
  await page.waitForTimeout(1500);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  const differ = shown ? await canvasDiffers(page, keysDump) : -1;
  check('offline, a reload shows the title and plays', shown && differ === 0, `${differ} components differ`);
  await context.close();

  // IndexedDB whose open never answers.
  const server2 = await serve(siteDir);
  const silent = await browser.newContext({ viewport: { width: 960, height: 760 } });
  await silent.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { configurable: true, value: { open: () => ({}), deleteDatabase: () => ({}) } });
  });
  const quiet = await silent.newPage();
  const t0 = Date.now();
  await quiet.goto(`${originOf(server2)}/tamazkaze.html`);
  const started = await waitIn(quiet, () => window.tamazkaze.framesDrawn >= 1, null, 20000);
  const state = await quiet.evaluate(() => [window.tamazkaze.storage, document.getElementById('notice').textContent]);
  check('storage that never answers: the game starts without it, and says so',
        started && state[0] === 'memory' && /did not answer/.test(state[1]), `${Date.now() - t0} ms, ${JSON.stringify(state)}`);
  await silent.close();
  server2.close();
}
