// The page's loading, from a first visit in a fresh profile: what its first paint shows
// (before any script has run: the page with scripts off), what its status region says on
// a slow link, and what it asks of the server: every file once, each asked for by the page
// itself (its preload links), none by a script after it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { launch, serve, site, until, webBuild } from './harness.mjs';
import { readPng } from './png.mjs';

const shots = path.join(webBuild, 'test');
const list = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8'));
const loaded = list.files.filter((f) => f.load === 'fetch' || f.load === 'module').map((f) => f.path);

describe('the page\'s loading', { timeout: 90_000 }, () => {
  let browser;

  before(async () => {
    mkdirSync(shots, { recursive: true });
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
  });

  test('the first paint is the loading screen: the title and an empty bar', async () => {
    const server = await serve(site);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setJavaScriptEnabled(false);
      await page.goto(server.url);
      const seen = await page.evaluate(() => {
        const box = (e) => {
          const r = e.getBoundingClientRect();
          const style = getComputedStyle(e);
          return r.width > 0 && r.height > 0 && style.visibility === 'visible' ? r : null;
        };
        const title = document.querySelector('#loading h1');
        const bar = document.querySelector('#loading [role="progressbar"]');
        return {
          title: title && box(title) ? title.textContent : null,
          bar: bar && box(bar) ? [bar.getAttribute('aria-valuenow'), box(bar).width] : null,
        };
      });
      assert.equal(seen.title, 'RUXINTRO');
      assert.ok(seen.bar, 'no progress bar in sight');
      assert.equal(seen.bar[0], '0');
      assert.ok(seen.bar[1] >= 200, `a bar ${seen.bar[1]} pixels wide`);
      // Painted, not a black page: the title's colour covers a good part of the screen.
      const file = path.join(shots, 'loading-first-paint.png');
      const png = readPng(await page.screenshot({ path: file }));
      let bright = 0;
      for (let i = 0; i < png.rgba.length; i += 4)
        if (png.rgba[i] > 200 && png.rgba[i + 1] > 150 && png.rgba[i + 2] < 120) ++bright;
      assert.ok(bright > 5000, `${bright} pixels of the title's colour`);
    } finally {
      await context.close();
      await server.close();
    }
  });

  test('on a slow link the status region speaks at the quarters only, in order', async () => {
    const server = await serve(site, { bytesPerSecond: 200_000 });
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      // Every change of what a live region holds, from the page's start on.
      await page.evaluateOnNewDocument(() => {
        window.spokenWhileLoading = [];
        new MutationObserver(() => {
          for (const e of document.querySelectorAll('[role="status"], [aria-live]')) {
            if (e.id === 'prompt' || e.id === 'spoken') continue;
            const said = e.textContent.trim();
            if (said && e.dataset.said !== said) {
              e.dataset.said = said;
              window.spokenWhileLoading.push(said);
            }
          }
        }).observe(document, { subtree: true, childList: true, characterData: true });
      });
      await page.goto(server.url);
      await until(page, () => window.ruxintro?.state.phase === 'waiting', 60);
      const spoken = await page.evaluate(() => window.spokenWhileLoading);
      assert.deepEqual(spoken, ['loading, 25 %', 'loading, 50 %', 'loading, 75 %', 'loading, 100 %']);
    } finally {
      await context.close();
      await server.close();
    }
  });

  test('a first visit asks for every file once, each from the page\'s own links', async () => {
    const server = await serve(site);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      const initiators = new Map(); // path -> the initiator of its first request
      cdp.on('Network.requestWillBeSent', (e) => {
        const p = new URL(e.request.url).pathname.slice(1);
        if (!initiators.has(p)) initiators.set(p, e.initiator.type);
      });
      await page.goto(server.url);
      await until(page, () => window.ruxintro?.state.phase === 'waiting', 15);
      // Until the worker has kept the whole site (it asks for the rest then).
      await until(page, async (n) => {
        const names = await caches.keys();
        return names.length === 1 && (await (await caches.open(names[0])).keys()).length === n;
      }, 15, list.files.length);
      const asked = new Map();
      for (const [p, status] of server.requests) asked.set(p, [...(asked.get(p) ?? []), status]);
      const twice = [...asked].filter(([, s]) => s.length > 1).map(([p, s]) => `${p} ${s.join(' ')}`);
      assert.deepEqual(twice, [], 'asked for more than once');
      assert.deepEqual([...asked.values()].flat().filter((s) => s !== 200), []);
      for (const p of loaded) {
        assert.ok(asked.has(`/${p}`), `${p} was not asked for`);
        assert.equal(initiators.get(p), 'parser', `${p} first asked for by the ${initiators.get(p)}`);
      }
      assert.ok(loaded.includes('ruxintro.js') && loaded.includes('ruxintro.wasm'), loaded.join(' '));
    } finally {
      await context.close();
      await server.close();
    }
  });
});
