// The web build's speed in headless Chromium: plays SECONDS (default 30) of the show after
// its start and prints the main thread's time per retrace (the program's frame and the
// drawing of its picture) at the 95th percentile, and the retraces the program missed,
// beside their goals.
//   node bench/web/frames.mjs [SECONDS]     (after make web)
import { launch, serve, site, until } from '../../tests/web/harness.mjs';

const seconds = Number(process.argv[2] ?? 30);
const P95_GOAL_MS = 1.5;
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
  const met = (ok) => (ok ? 'met' : 'missed');
  console.log(`retraces ${s.retraces} in ${s.seconds.toFixed(1)} s, missed ${s.missed}${at} ` +
    `(goal 0: ${met(s.missed === 0)})`);
  console.log(`main thread per retrace, 95th percentile: ${s.frameP95.toFixed(2)} ms ` +
    `(program ${s.workP95.toFixed(2)} ms, drawing ${s.drawP95.toFixed(2)} ms; goal at most ` +
    `${P95_GOAL_MS} ms: ${met(s.frameP95 <= P95_GOAL_MS)})`);
} finally {
  await browser.close();
  await server.close();
}
