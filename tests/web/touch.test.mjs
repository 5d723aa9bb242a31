// The site on a phone, in headless Chromium with touch emulation: the prompt asks for a tap,
// a tap starts the show, a double tap goes full screen and does not end it, a single tap
// ends it 300 ms later, "play again" is tapped; the full-screen button shows while the
// pointer moves and hides 2 s after it rests. Screenshots go to build-web/test/.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { launch, serve, site, until, webBuild } from './harness.mjs';

const shots = path.join(webBuild, 'test');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the show on a touch screen', { timeout: 90_000 }, () => {
  let server, browser, page;
  const errors = [];

  before(async () => {
    mkdirSync(shots, { recursive: true });
    server = await serve(site);
    browser = await launch();
    page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const state = () => page.evaluate(() => window.ruxintro.state);
  const tapCentre = () => page.touchscreen.tap(195, 100);

  test('the prompt asks for a tap, and a tap starts the show', async () => {
    await page.goto(server.url);
    await until(page, () => window.ruxintro?.state.phase === 'waiting', 15);
    assert.equal(await page.$eval('#prompt', (e) => e.textContent), 'tap to start');
    await page.screenshot({ path: path.join(shots, 'touch-1-waiting.png') });
    await tapCentre();
    await until(page, () => window.ruxintro.state.phase === 'playing', 5);
  });

  test('a double tap goes full screen and does not end the show', async () => {
    await sleep(400); // a tap sooner would make a double tap with the one that started
    await tapCentre();
    await tapCentre();
    await sleep(600);
    assert.equal((await state()).phase, 'playing');
    assert.equal(await page.evaluate(() => window.ruxintro.keys()), 0);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.tagName), 'HTML');
  });

  test('the full-screen button shows while the pointer moves and hides when it rests', async () => {
    await page.touchscreen.touchStart(100, 300);
    await page.touchscreen.touchMove(120, 320);
    await page.touchscreen.touchEnd();
    await sleep(400); // that was no tap: it moved
    assert.equal(await page.$eval('#fullscreen', (e) => getComputedStyle(e).opacity), '1');
    const box = await page.$eval('#fullscreen', (e) => e.getBoundingClientRect().toJSON());
    assert.ok(box.width >= 44 && box.height >= 44, `${box.width} x ${box.height}`);
    await page.screenshot({ path: path.join(shots, 'touch-2-button.png') });
    await sleep(2200);
    assert.equal(await page.$eval('#fullscreen', (e) => getComputedStyle(e).opacity), '0');
    // Woken by a touch that moves, and taken, the button leaves full screen; the show plays
    // on, given no key.
    await page.touchscreen.touchStart(100, 300);
    await page.touchscreen.touchMove(130, 330);
    await page.touchscreen.touchEnd();
    await page.tap('#fullscreen');
    await sleep(400);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    assert.equal((await state()).phase, 'playing');
    assert.equal(await page.evaluate(() => window.ruxintro.keys()), 0);
  });

  test('a single tap ends the show 300 ms after it, and "play again" is tapped', async () => {
    // Timed by the page's own clock: when the tap came and when the show was given its key.
    await page.evaluate(() => {
      window.tappedAt = null;
      window.addEventListener('click', () => (window.tappedAt = performance.now()), { capture: true, once: true });
    });
    await tapCentre();
    await until(page, () => window.ruxintro.keys() === 1, 5);
    const waited = await page.evaluate(() => window.ruxintro.keyAt() - window.tappedAt);
    assert.ok(waited >= 300 && waited < 1000, `the key came ${waited} ms after the tap`);
    await until(page, () => window.ruxintro.state.phase === 'ended', 10);
    await page.screenshot({ path: path.join(shots, 'touch-3-ended.png') });
    await page.tap('#again');
    await until(page, () => window.ruxintro.state.shows === 2 && window.ruxintro.state.phase === 'playing', 5);
    assert.deepEqual(errors, []);
  });
});
