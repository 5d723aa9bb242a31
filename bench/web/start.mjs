// The web build's loading and start in headless Chromium, on a fast link and on one of
// 200 kB/s, each from a fresh profile: the site's size; for a first visit and then a second
// one, when the start prompt comes up, the time from the key to the first step the sound
// worklet rendered, and what the second visit asked of the server.
//   node bench/web/start.mjs     (after make web)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launch, serve, site, until } from '../../tests/web/harness.mjs';

const list = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8'));
const bytes = list.files.reduce((sum, f) => sum + f.size, 0);
console.log(`site: ${list.files.length} files, ${(bytes / 1e6).toFixed(2)} MB`);

for (const [name, bytesPerSecond] of [['fast link', 0], ['200 kB/s link', 200_000]]) {
  const server = await serve(site, { bytesPerSecond });
  const browser = await launch();
  try {
    for (const visit of ['first visit', 'second visit']) {
      const asked = server.requests.length;
      const page = await browser.newPage();
      await page.goto(server.url);
      await until(page, () => window.ruxintro?.state.phase === 'waiting', 120);
      const waited = await page.evaluate(() => window.ruxintro.timing.promptAt);
      await page.keyboard.press('Space');
      await until(page, () => window.ruxintro.timing.firstStepAt !== null, 10);
      const t = await page.evaluate(() => window.ruxintro.timing);
      const fromServer = visit === 'first visit' ? '' :
        `; asked the server for ${server.requests.slice(asked).map(([p]) => p).join(' ') || 'nothing'}`;
      console.log(`${name}, ${visit}: prompt at ${(waited / 1000).toFixed(1)} s, ` +
        `key to the first step rendered ${(t.firstStepAt - t.keyAt).toFixed(0)} ms${fromServer}`);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
