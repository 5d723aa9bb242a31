// What the site weighs on the wire: each file of the site raw, as its gzip copy and as its
// brotli copy (the build's own, which make serve sends), the totals, the site without its
// icons and its notices page against its goal, and the bytes a first visit takes before the
// start prompt in headless Chromium from make serve's server (as the browser counts them:
// bodies as sent and headers).
//   node bench/web/transfer.mjs     (after make web)
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { launch, serve, site, until } from '../../tests/web/harness.mjs';

const GOAL_KB = 450; // brotli, the site but its icons and its notices page

const list = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8'));
const size = (p) => statSync(path.join(site, p)).size;
const copy = (p, suffix) => (existsSync(path.join(site, p + suffix)) ? size(p + suffix) : size(p));
const rows = [...list.files.map((f) => f.path), 'files.json', 'sw.js'].sort()
  .map((p) => ({ path: p, raw: size(p), gzip: copy(p, '.gz'), br: copy(p, '.br') }));

const kB = (n) => (n / 1000).toFixed(1).padStart(9);
const line = (name, r) => console.log(`${name.padEnd(28)}${kB(r.raw)}${kB(r.gzip)}${kB(r.br)}`);
const sum = (of) => of.reduce(
  (t, r) => ({ raw: t.raw + r.raw, gzip: t.gzip + r.gzip, br: t.br + r.br }), { raw: 0, gzip: 0, br: 0 });

console.log(`${'file'.padEnd(28)}${'raw kB'.padStart(9)}${'gzip kB'.padStart(9)}${'br kB'.padStart(9)}`);
for (const r of rows) line(r.path, r);
line('all files', sum(rows));
const counted = rows.filter((r) => !/^icon[^/]*$/.test(r.path) && r.path !== 'notices.html');
const goal = sum(counted);
line('but icons and notices', goal);
console.log(`brotli, the site but its icons and notices: ${(goal.br / 1000).toFixed(1)} kB ` +
  `(goal at most ${GOAL_KB} kB: ${goal.br <= GOAL_KB * 1000 ? 'met' : 'missed'})`);

// A first visit's bytes before the prompt, as the browser received them.
const server = await serve(site);
const browser = await launch();
try {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const received = new Map(); // request id -> [path, bytes]
  const paths = new Map();
  cdp.on('Network.requestWillBeSent', (e) => paths.set(e.requestId, new URL(e.request.url).pathname));
  cdp.on('Network.loadingFinished', (e) =>
    received.set(e.requestId, [paths.get(e.requestId), e.encodedDataLength]));
  await page.goto(server.url);
  await until(page, () => window.ruxintro?.state.phase === 'waiting', 60);
  const before = [...received.values()];
  const bytes = before.reduce((t, [, n]) => t + n, 0);
  const names = new Set(before.map(([p]) => (p === '/' ? 'index.html' : p.slice(1))));
  const raw = sum(rows.filter((r) => names.has(r.path))).raw;
  console.log(`first visit, before the prompt: ${(bytes / 1000).toFixed(1)} kB received in ` +
    `${before.length} responses (${(raw / 1000).toFixed(1)} kB raw)`);
} finally {
  await browser.close();
  await server.close();
}
