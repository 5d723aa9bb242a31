// The site kept by its service worker: after a first visit, a second one, made once the
// server has stopped (the browser's offline emulation does not reach service workers),
// loads every file from the cache and plays; a file rebuilt meanwhile is shown on the next
// visit with the server back.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, root, serve, site, until, webBuild } from './harness.mjs';

const shots = path.join(webBuild, 'test');
const files = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8')).files;

describe('the site offline', { timeout: 90_000 }, () => {
  let dir, scratch, browser, port;

  before(async () => {
    mkdirSync(shots, { recursive: true });
    dir = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-offline-'));
    scratch = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-offline-template-'));
    cpSync(site, dir, { recursive: true });
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    rmSync(dir, { recursive: true, force: true });
    rmSync(scratch, { recursive: true, force: true });
  });

  test('the first visit keeps the whole site', async () => {
    const server = await serve(dir);
    port = server.port;
    try {
      const page = await browser.newPage();
      await page.goto(server.url);
      await until(page, () => window.ruxintro?.state.phase === 'waiting', 15);
      await until(page, async (n) => {
        const names = await caches.keys();
        return names.length === 1 && (await (await caches.open(names[0])).keys()).length === n;
      }, 15, files.length);
      await page.close();
    } finally {
      await server.close();
    }
  });

  test('with the server stopped, a second visit loads from the cache and plays', async (t) => {
    const page = await browser.newPage();
    const answers = [];
    const errors = [];
    page.on('response', (r) => answers.push([new URL(r.url()).pathname, r.fromServiceWorker()]));
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(`http://127.0.0.1:${port}/`);
    await until(page, () => window.ruxintro?.state.phase === 'waiting', 15);
    await page.keyboard.press('Space');
    await until(page, () => {
      const p = window.ruxintro.heard();
      return p.pattern === 0 && p.row >= 16;
    }, 15);
    await page.screenshot({ path: path.join(shots, 'offline-1-playing.png') });
    t.diagnostic(`${answers.filter(([, sw]) => sw).length} of ${answers.length} responses from the service worker`);
    assert.deepEqual(answers.filter(([, sw]) => !sw), []);
    for (const wanted of ['/', '/main.js', '/ruxintro.wasm', '/sound-engine.wasm', '/data/ruxintro.amf'])
      assert.ok(answers.some(([p]) => p === wanted), `${wanted} was not asked for`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a file rebuilt while offline is shown on the next visit with the server back', async () => {
    // The page is made from its template by the build: rebuilt from a changed template.
    const sources = path.join(root, 'platform/host/web/site');
    const template = path.join(scratch, 'index.html');
    writeFileSync(template, readFileSync(path.join(sources, 'index.html'), 'utf8')
      .replace('<title>RUXINTRO</title>', '<title>RUXINTRO rebuilt</title>'));
    execFileSync('node', [path.join(sources, 'make-site.mjs'), dir, path.join(sources, 'sw.js'), template]);
    const server = await serve(dir, { port });
    try {
      const page = await browser.newPage();
      await page.goto(server.url);
      // The page may reload itself once the new version has taken over: asked again until then.
      const shown = async () => page.evaluate(() => document.title === 'RUXINTRO rebuilt' &&
        window.ruxintro?.state.phase === 'waiting').catch(() => false);
      for (let i = 0; i < 100 && !(await shown()); ++i) await new Promise((resolve) => setTimeout(resolve, 200));
      assert.ok(await shown(), `the page shows "${await page.title()}"; asked for ${server.requests.map(([p, s]) => p + " " + s).join(", ")}`);
      // Only what changed came from the server: the page, the list and the worker.
      const fetched = new Set(server.requests.map(([p]) => p));
      assert.ok(fetched.has('/sw.js'));
      assert.ok(!fetched.has('/sound-engine.wasm') && !fetched.has('/ruxintro.wasm'), [...fetched].join(' '));
      await page.close();
    } finally {
      await server.close();
    }
  });
});
