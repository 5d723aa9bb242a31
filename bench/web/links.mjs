// The time to the start prompt of a first visit on slow links, beside its goals: headless
// Chromium with its own network emulation (each request waits the link's latency, and all
// share its throughput), for the page and for its service worker, the site served with its precompressed files by make serve's
// server, each run in a fresh browser context. The median of RUNS (default 3) per link.
//   node bench/web/links.mjs [RUNS]     (after make web)
import { launch, serve, site, until } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] ?? 3);
const LINKS = [
  { name: '200 kB/s, 400 ms latency', bytesPerSecond: 200_000, latency: 400, goal: 3.5 },
  { name: 'Slow 3G: 50 kB/s, 2 s round trip', bytesPerSecond: 50_000, latency: 2000, goal: 14 },
];

const server = await serve(site);
const browser = await launch();
try {
  for (const link of LINKS) {
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.createBrowserContext();
      try {
        const throttle = async (cdp) => {
          await cdp.send('Network.enable');
          await cdp.send('Network.emulateNetworkConditions', {
            offline: false,
            latency: link.latency,
            downloadThroughput: link.bytesPerSecond,
            uploadThroughput: link.bytesPerSecond,
          });
        };
        // The service worker's own requests are its target's, not the page's.
        context.on('targetcreated', async (target) => {
          if (target.type() === 'service_worker')
            await throttle(await target.createCDPSession()).catch(() => {});
        });
        const page = await context.newPage();
        await throttle(await page.createCDPSession());
        await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 120_000 });
        await until(page, () => window.ruxintro?.state.phase === 'waiting', 120);
        times.push((await page.evaluate(() => window.ruxintro.timing.promptAt)) / 1000);
      } finally {
        await context.close();
      }
    }
    const median = [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
    console.log(`${link.name}: prompt at ${median.toFixed(2)} s, first visit (median of ` +
      `${runs}: ${times.map((t) => t.toFixed(2)).join(', ')}); goal at most ${link.goal} s: ` +
      `${median <= link.goal ? 'met' : 'missed'}`);
  }
} finally {
  await browser.close();
  await server.close();
}
