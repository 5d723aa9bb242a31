// The site in headless Chromium, as a person with a keyboard meets it: the page loads
// cleanly and asks for a click or key; after a key the quotation shows and is spoken, the
// browser's shortcuts still work, the music's position moves past pattern 1 and the first
// credit appears where the native intro draws it, also while the tab is hidden; a second
// key fades the show out and focuses "play again", which Enter takes to a new show without
// a reload or a second gesture. Then the bad cases: a data file missing from the site, a
// browser without WebAssembly or AudioWorklet, the page opened from the disk. Screenshots
// of each stage go to build-web/test/.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { pathToFileURL } from 'node:url';
import { launch, nativeBuild, serve, site, until, webBuild } from './harness.mjs';
import { readPng } from './png.mjs';

const shots = path.join(webBuild, 'test');
const WIDTH = 320, HEIGHT = 200;

// The native intro's frames at the stages the page is checked at, from ruxrender: the first
// frame with the quotation at full grey (pattern 0 from row 16), and one of the first
// credit once its colour has dimmed to 3 (pattern 1 from row 25).
function nativeStages(scratch) {
  const ruxrender = path.join(nativeBuild, 'tools/ruxrender/ruxrender');
  const data = path.join(nativeBuild, 'data');
  const trace = path.join(scratch, 'trace.tsv');
  execFileSync(ruxrender, ['--data', data, '--trace', trace]);
  const rows = readFileSync(trace, 'utf8').trim().split('\n').slice(1).map((l) => l.split('\t'));
  const frameAt = (pattern, row) => Number(rows.find((r) => +r[2] === pattern && +r[3] >= row)[0]);
  const png = (frame) => {
    const dir = path.join(scratch, `frames${frame}`);
    execFileSync(ruxrender, ['--data', data, '--stop-after', String(frame + 1), '--png-dir', dir,
      '--png-every', String(frame)]);
    return readPng(readFileSync(path.join(dir, `frame_${String(frame).padStart(5, '0')}.png`))).rgba;
  };
  return { quotation: png(frameAt(0, 16)), credit: png(frameAt(1, 25)) };
}

// The places, in rows [top, bottom], of the pixels for which `keep(r, g, b)` holds.
function places(rgba, top, bottom, keep) {
  const found = [];
  for (let y = top; y <= bottom; ++y)
    for (let x = 0; x < WIDTH; ++x) {
      const i = (y * WIDTH + x) * 4;
      if (keep(rgba[i], rgba[i + 1], rgba[i + 2])) found.push(y * WIDTH + x);
    }
  return found;
}
const lit = (r, g, b) => r === g && g === b && r > 0; // the quotation's grey on black
const dimmedCredit = (r, g, b) => r === 12 && g === 12 && b === 12; // colour 1 at level 3

// Bright pixels in the lower quarter of a screenshot: the quotation as the canvas shows it.
function brightBelow(screenshot) {
  const { width, height, rgba } = readPng(screenshot);
  let n = 0;
  for (let y = Math.floor(height * 0.75); y < height; ++y)
    for (let x = 0; x < width; ++x) if (rgba[(y * width + x) * 4] > 200) ++n;
  return n;
}

describe('the show in a browser', { timeout: 120_000 }, () => {
  let server, browser, page, scratch, native, keyAt;
  const errors = [];

  before(async () => {
    assert.ok(existsSync(path.join(site, 'index.html')), 'make web first');
    mkdirSync(shots, { recursive: true });
    scratch = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-page-'));
    native = nativeStages(scratch);
    server = await serve(site);
    browser = await launch();
    page = await browser.newPage();
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  const picture = async () => Uint8Array.from(await page.evaluate(() => window.ruxintro.picture()));
  const spoken = () => page.$eval('#spoken', (e) => e.getAttribute('aria-live') === 'polite' && e.textContent);
  const state = () => page.evaluate(() => window.ruxintro.state);

  test('loads with no error and waits for a click or key', async () => {
    await page.goto(server.url);
    await until(page, () => window.ruxintro?.state.phase === 'waiting', 15);
    assert.equal(await page.$eval('#prompt', (e) => !e.hidden && e.textContent), 'click or press a key to start');
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
    assert.deepEqual(await page.$$eval('canvas', (c) => c.map((e) => [e.getAttribute('role'), e.ariaLabel])),
      [['img', 'RUXINTRO, the game\'s animated title: credits over the sea, with music']]);
    await page.screenshot({ path: path.join(shots, '1-waiting.png') });
    assert.deepEqual(errors, []);
    assert.deepEqual(server.requests.filter(([, status]) => status !== 200), []);
  });

  // Held as a hand holds it: the key's repeats, every 30 ms from 500 ms on, until 20 of them
  // have come while the show it started plays.
  const hold = async (key) => {
    await page.keyboard.down(key);
    await new Promise((resolve) => setTimeout(resolve, 500));
    for (let playing = 0, i = 0; playing < 20 && i < 300; ++i) {
      await page.keyboard.down(key); // again while down: a repeat
      if ((await state()).phase === 'playing') ++playing;
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
    await page.keyboard.up(key);
  };

  test('after a key the canvas shows the quotation', async () => {
    keyAt = Date.now();
    await hold('Space'); // its repeats are not the show's: the show goes on
    assert.equal(await page.evaluate(() => window.ruxintro.keys()), 0);
    await until(page, () => {
      const p = window.ruxintro.heard();
      return p.pattern === 0 && p.row >= 16 && p.row < 30;
    }, 15);
    const web = await picture();
    const shot = await page.screenshot({ path: path.join(shots, '2-quotation.png') });
    const expected = places(native.quotation, 150, 199, lit);
    assert.ok(expected.length > 1000);
    assert.deepEqual(places(web, 150, 199, lit), expected);
    assert.ok(brightBelow(shot) > 2000, 'the quotation is not on the screen');
    assert.equal(await page.$eval('#prompt', (e) => e.hidden), true);
    assert.equal((await state()).phase, 'playing');
    assert.equal(await spoken(), 'He who has a thousand friends has not a friend to spare, and he ' +
      'who has one enemy shall meet him everywhere. -Varnock');
  });

  test('the browser keeps its shortcuts and the show goes on', async () => {
    // Dispatched by the page itself: the browser acts on none of them, and the page's
    // answer shows in whether it held the key back.
    const taken = await page.evaluate(() =>
      [['KeyF', { ctrlKey: true }], ['Equal', { ctrlKey: true }], ['KeyC', { metaKey: true }],
        ['F5', {}], ['F12', {}], ['KeyD', { altKey: true }]].map(([code, mods]) =>
        !window.dispatchEvent(new KeyboardEvent('keydown', { code, cancelable: true, ...mods }))));
    assert.deepEqual(taken, [false, false, false, false, false, false]);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await state()).phase, 'playing');
    assert.equal(await page.evaluate(() => window.ruxintro.keys()), 0); // the starting key is not the show's
  });

  test('the first credit appears where the native intro draws it', async () => {
    await until(page, () => {
      const p = window.ruxintro.heard();
      return p.pattern === 1 && p.row >= 25 && p.row < 40;
    }, 20);
    const web = await picture();
    await page.screenshot({ path: path.join(shots, '3-credit.png') });
    const expected = places(native.credit, 0, HEIGHT - 1, dimmedCredit);
    assert.ok(expected.length > 1000);
    assert.deepEqual(places(web, 0, HEIGHT - 1, dimmedCredit), expected);
    assert.equal(await spoken(), 'A RUX PRODUCTION');
  });

  test('the music moves past pattern 1 within 20 s of the key, the tab hidden meanwhile', async () => {
    // Another tab in front hides this one; the show plays on in step, as a video would.
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    // The place the program reads, in rows: about 8 a second.
    const now = () => page.evaluate(() => {
      const p = window.ruxintro.heard();
      return { retraces: window.ruxintro.stats().retraces, row: p.pattern * 64 + p.row };
    });
    const before = await now();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const hidden = await now();
    await page.bringToFront();
    await other.close();
    assert.ok(hidden.retraces - before.retraces > 100, `${hidden.retraces - before.retraces} retraces in 2 s hidden`);
    assert.ok(hidden.row - before.row >= 10, `${hidden.row - before.row} rows in 2 s hidden`);
    await until(page, () => window.ruxintro.heard().pattern > 1, Math.max(1, 20 - (Date.now() - keyAt) / 1000));
  });

  test('the credits are read as the screen shows them, top to bottom', async () => {
    await page.evaluate(() => {
      const region = document.getElementById('spoken');
      window.said = [];
      new MutationObserver(() => window.said.push(region.textContent))
        .observe(region, { childList: true, characterData: true, subtree: true });
    });
    await until(page, () => window.ruxintro.heard().pattern > 3, 30);
    const said = await page.evaluate(() => window.said);
    assert.ok(said.includes('ART BY DUVAN HARTO'), said.join(' | '));
  });

  test('Tab reaches the full-screen button, and Enter on it is full screen, not the show\'s', async () => {
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'fullscreen');
    assert.equal(await page.$eval('#fullscreen', (e) => getComputedStyle(e).opacity), '1');
    await page.keyboard.press('Enter');
    await until(page, () => document.fullscreenElement !== null, 5);
    await page.keyboard.press('Enter');
    await until(page, () => document.fullscreenElement === null, 5);
    assert.equal(await page.evaluate(() => window.ruxintro.keys()), 0);
    assert.equal((await state()).phase, 'playing');
    await page.evaluate(() => document.activeElement.blur());
  });

  test('a second key fades the show out and offers to play again', async () => {
    const before = (await page.evaluate(() => window.ruxintro.stats())).retraces;
    await page.keyboard.press('Space');
    await until(page, () => window.ruxintro.state.phase === 'ended', 10);
    await new Promise((resolve) => setTimeout(resolve, 200)); // the last frame drawn
    await page.screenshot({ path: path.join(shots, '4-ended.png') });
    assert.equal((await state()).exitStatus, 0);
    const stats = await page.evaluate(() => window.ruxintro.stats());
    assert.ok(stats.retraces - before >= 64, `${stats.retraces - before} frames after the key`);
    // Colours 0-254 faded to black: all but the odd pixel of colour 255 or a credit's colour.
    const web = await picture();
    const black = places(web, 0, HEIGHT - 1, (r, g, b) => r + g + b === 0).length;
    assert.ok(black > 0.95 * WIDTH * HEIGHT, `${black} black pixels`);
    // "play again" is a button of a finger's size, focused, beside the notices.
    assert.equal(await page.$eval('#end', (e) => !e.hidden), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    const box = await page.$eval('#again', (e) => e.getBoundingClientRect().toJSON());
    assert.ok(box.width >= 44 && box.height >= 44, `${box.width} x ${box.height}`);
    assert.equal(await page.$eval('#again', (e) => e.textContent.trim()), 'play again');
    assert.equal(await page.$eval('#end a', (e) => e.getAttribute('href')), 'notices.html');
    assert.deepEqual(errors, []);
  });

  test('Enter on "play again" starts a new show at once, in the page, with the same sound', async () => {
    await page.evaluate(() => {
      window.sameDocument = true;
      window.firstSound = [window.ruxintro.context(), window.ruxintro.worklet()];
    });
    // Tab is the browser's again once the show has ended: it moves the focus.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'A');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await hold('Enter');
    await until(page, () => window.ruxintro.state.shows === 2 && window.ruxintro.state.phase === 'playing', 5);
    assert.equal(await page.evaluate(() => window.ruxintro.keys()), 0); // nor are Enter's repeats
    assert.deepEqual(await page.evaluate(() => [window.sameDocument, window.ruxintro.context() === window.firstSound[0],
      window.ruxintro.worklet() === window.firstSound[1], window.ruxintro.context().state]), [true, true, true, 'running']);
    assert.equal(await page.$eval('#prompt', (e) => e.hidden), true);
    // The program starts anew: the quotation again, where the first show had it.
    await until(page, () => {
      const p = window.ruxintro.heard();
      return p.pattern === 0 && p.row >= 16 && p.row < 30;
    }, 15);
    assert.deepEqual(places(await picture(), 150, 199, lit), places(native.quotation, 150, 199, lit));
    await page.screenshot({ path: path.join(shots, '5-again.png') });
    assert.deepEqual(errors, []);
  });

  test('a key pressed right after the start ends the show at its first test', async () => {
    await page.keyboard.press('Space');
    await until(page, () => window.ruxintro.state.phase === 'ended', 10);
    await page.keyboard.press('Enter');
    await page.keyboard.press('KeyA');
    await until(page, () => window.ruxintro.state.shows === 3 && window.ruxintro.state.phase === 'ended', 10);
    // The loop ended at once: the fade's 64 retraces and little more, not the quotation's.
    const { retraces } = await page.evaluate(() => window.ruxintro.stats());
    assert.ok(retraces < 200, `${retraces} retraces`);
    assert.equal((await state()).exitStatus, 0);
    assert.deepEqual(errors, []);
  });
});

describe('bad cases', { timeout: 60_000 }, () => {
  let browser;
  before(async () => (browser = await launch()));
  after(async () => browser?.close());

  test('a data file missing from the site shows the loader\'s message in text mode', async () => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-site-'));
    cpSync(site, dir, { recursive: true });
    rmSync(path.join(dir, 'data/prod.spr'));
    const server = await serve(dir);
    try {
      const page = await browser.newPage();
      await page.goto(server.url);
      await until(page, () => window.ruxintro?.state.phase === 'ended', 15);
      await page.screenshot({ path: path.join(shots, '6-missing-file.png') });
      assert.equal(await page.evaluate(() => window.ruxintro.state.exitStatus), 255);
      assert.equal(await page.$eval('#text', (e) => !e.hidden && e.textContent.trim()),
        'Error Opening Sprite File for read!');
      assert.equal(await page.$eval('#screen', (e) => e.hidden), true);
      assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'the loading screen stays up');
      assert.equal(await page.$eval('#end', (e) => e.hidden), true);
      await page.close();
    } finally {
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  // The sound's code broken or missing on the server: the page says so, and never starts a
  // silent show.
  for (const [how, file, broken] of [['broken', 'sound-engine.wasm', 'not a module'],
    ['throwing', 'engine-worklet.js', 'throw new Error("broken");\n'],
    ['processor-less', 'engine-worklet.js', 'export {};\n'], ['missing', 'engine-worklet.js', null]]) {
    test(`a ${how} ${file} is a load error, said in words`, async () => {
      const dir = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-site-'));
      cpSync(site, dir, { recursive: true });
      // Its precompressed copies go too, or the server would send those.
      for (const copy of ['.br', '.gz']) rmSync(path.join(dir, file + copy), { force: true });
      if (broken === null) rmSync(path.join(dir, file));
      else writeFileSync(path.join(dir, file), broken);
      const server = await serve(dir);
      try {
        const page = await browser.newPage();
        await page.goto(server.url);
        await until(page, () => ['failed', 'waiting'].includes(window.ruxintro?.state.phase), 15);
        await page.keyboard.press('Space');
        await new Promise((resolve) => setTimeout(resolve, 1000));
        assert.equal(await page.evaluate(() => window.ruxintro.state.phase), 'failed');
        const said = await page.$eval('#alert', (e) => e.getAttribute('role') === 'alert' && e.textContent);
        assert.match(said, /^RUXINTRO cannot start: the sound engine did not load: /);
        // The text screen wraps it at 80 columns.
        const shown = await page.$eval('#text', (e) => !e.hidden && e.textContent.replace(/\s+/g, ' ').trim());
        assert.equal(shown, said.replace(/\s+/g, ' '));
        assert.equal(await page.$eval('#prompt', (e) => e.hidden), true);
        await page.screenshot({ path: path.join(shots, `9-${how}-${file}.png`) });
        await page.close();
      } finally {
        await server.close();
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }

  for (const missing of ['WebAssembly', 'AudioWorkletNode']) {
    test(`a browser without ${missing} is told so in one line`, async () => {
      const server = await serve(site);
      try {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument((name) => delete window[name], missing);
        await page.goto(server.url);
        const notice = await page.$eval('#notice', (e) => !e.hidden && e.textContent);
        assert.match(notice, /^This browser cannot play RUXINTRO: it needs WebAssembly and AudioWorklet\.$/);
        assert.equal(await page.evaluate(() => window.ruxintro), undefined);
        await page.screenshot({ path: path.join(shots, `7-without-${missing}.png`) });
        await page.close();
      } finally {
        await server.close();
      }
    });
  }

  test('opened from the disk, the page says it must be served and how', async () => {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(site, 'index.html')).href);
    const notice = await page.$eval('#notice', (e) => !e.hidden && e.textContent);
    assert.equal(notice, 'RUXINTRO must be served by a web server, not opened from the disk: ' +
      'in this folder run python3 -m http.server and open http://localhost:8000/');
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
    await page.screenshot({ path: path.join(shots, '8-from-the-disk.png') });
    await page.close();
  });
});
