// The web build's speed in headless Chromium: plays SECONDS (default 30) of the show after
// its start and prints the main thread's time per retrace (the program's frame and the
// drawing of its picture) at the 95th percentile, and the retraces the program missed.
//   node bench/web/frames.mjs [SECONDS]     (after make web)
import { launch, serve, site, until } from '../../tests/web/harness.mjs';

const seconds = Number(process.argv[2] ?? 30);
const server = await serve(site);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.goto(server.url);
  await until(page, () => window.ruxintro?.state.phase === 'waiting', 15);
  await page.keyboard.press('Space');
  await until(page, (s) => window.ruxintro.stats().seconds >= s, seconds + 15, seconds);
  const s = await page.evaluate(() => window.ruxintro.stats());
  const at = s.missedAt.length ? ` (at ${s.missedAt.join(', ')} ms)` : '';
  console.log(`retraces ${s.retraces} in ${s.seconds.toFixed(1)} s, missed ${s.missed}${at}`);
  console.log(`main thread per retrace, 95th percentile: ${s.frameP95.toFixed(2)} ms ` +
    `(program ${s.workP95.toFixed(2)} ms, drawing ${s.drawP95.toFixed(2)} ms)`);
} finally {
  await browser.close();
  await server.close();
}
