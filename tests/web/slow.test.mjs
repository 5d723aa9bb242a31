// The site on a slow link (a server throttled to 200 kB/s), from a first visit: the page
// shows a loading screen with its count of bytes from the start, and the start prompt only
// once the program, the sound code and the data files are in, when a key starts the sound
// at once. The time from the key to the first step the worklet rendered is a figure of
// bench/web/start.mjs; here it is only printed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { launch, serve, site, until, webBuild } from './harness.mjs';

const shots = path.join(webBuild, 'test');

describe('the show on a slow link', { timeout: 90_000 }, () => {
  let server, browser, page;

  before(async () => {
    mkdirSync(shots, { recursive: true });
    server = await serve(site, { bytesPerSecond: 200_000 });
    browser = await launch();
    page = await browser.newPage();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('the loading screen counts the bytes, and the prompt waits for all of them', async (t) => {
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    const seen = [];
    let shot = false;
    for (;;) {
      const now = await page.evaluate(() => ({
        phase: window.ruxintro?.state.phase ?? 'loading',
        status: document.getElementById('loading').hidden ? null : document.getElementById('count').textContent,
        prompt: !document.getElementById('prompt').hidden,
        worklet: Boolean(window.ruxintro?.worklet()),
      }));
      if (now.phase === 'waiting') {
        assert.equal(now.prompt, true);
        assert.equal(now.status, null);
        assert.equal(now.worklet, true, 'the prompt is up before the sound can start');
        break;
      }
      assert.equal(now.prompt, false, `the prompt is up in phase ${now.phase}`);
      assert.ok(now.status, 'neither the loading screen nor the prompt is up');
      seen.push(now.status);
      if (!shot && /^loading [1-9]/.test(now.status)) {
        await page.screenshot({ path: path.join(shots, 'slow-1-loading.png') });
        shot = true;
      }
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    // The count rises to the total, which the site's list gives: every file the page loads.
    const counts = seen.map((s) => s.match(/^loading (?:([\d,]+) of ([\d,]+) kB)?/))
      .filter((m) => m?.[1]).map((m) => [Number(m[1].replace(/,/g, '')), Number(m[2].replace(/,/g, ''))]);
    assert.ok(counts.length >= 5, `${counts.length} counts seen: ${seen}`);
    assert.ok(counts.every(([done, total], i) => done <= total && (i === 0 || done >= counts[i - 1][0])), String(seen));
    const listed = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8')).files
      .filter((f) => f.load === 'fetch' || f.load === 'module').reduce((sum, f) => sum + f.size, 0);
    assert.equal(counts.at(-1)[1], Math.round(listed / 1000));
    await page.screenshot({ path: path.join(shots, 'slow-2-waiting.png') });

    await page.keyboard.press('Space');
    await until(page, () => window.ruxintro.timing.firstStepAt !== null, 10);
    const timing = await page.evaluate(() => window.ruxintro.timing);
    t.diagnostic(`prompt ${(timing.promptAt / 1000).toFixed(1)} s after the page began; ` +
      `key to the first step rendered: ${(timing.firstStepAt - timing.keyAt).toFixed(0)} ms`);
    assert.equal(await page.evaluate(() => window.ruxintro.state.phase), 'playing');
  });
});
