// What the web build's tests share: the site served from 127.0.0.1 on a free port, Debian's
// Chromium started headless through puppeteer-core (never a downloaded browser), and the
// folders of the native and the web build.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import os from 'node:os';
import { mkdtempSync, rmSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const nativeBuild = path.resolve(root, process.env.BUILD ?? 'build');
export const webBuild = path.resolve(root, process.env.WEB_BUILD ?? 'build-web');
export const site = path.join(webBuild, 'site');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A link of `bytesPerSecond` that every response of a server shares: each chunk waits for
// its turn on the link.
function link(bytesPerSecond) {
  let free = 0; // when the link is next free, in ms
  return async (res, body) => {
    const CHUNK = 4096;
    for (let at = 0; at < body.length; at += CHUNK) {
      const piece = body.subarray(at, at + CHUNK);
      const now = performance.now();
      free = Math.max(free, now) + (piece.length / bytesPerSecond) * 1000;
      if (free > now) await new Promise((resolve) => setTimeout(resolve, free - now));
      if (res.destroyed) return;
      res.write(piece);
    }
    res.end();
  };
}

// Serves `dir` as a static site; resolves to its address and a close function. Every
// request is noted in `requests` with its status. `bytesPerSecond` throttles the server
// to a link of that speed; `port` asks for a port (as a server started again at the same
// address, for the service worker's origin).
export async function serve(dir, { bytesPerSecond = 0, port = 0 } = {}) {
  const requests = [];
  const send = bytesPerSecond ? link(bytesPerSecond) : async (res, body) => res.end(body);
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = path.join(dir, decodeURIComponent(url.pathname));
    if (!file.startsWith(dir)) file = dir; // never outside the site
    let body;
    try {
      if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      body = await readFile(file);
    } catch {
      res.writeHead(404).end();
      requests.push([url.pathname, 404]);
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length,
    });
    requests.push([url.pathname, 200]);
    await send(res, body);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const address = server.address();
  return {
    url: `http://127.0.0.1:${address.port}/`,
    port: address.port,
    requests,
    close: () => {
      server.closeAllConnections?.();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// The Chromium to drive: CHROMIUM, or chromium on the PATH.
function chromiumPath() {
  const name = process.env.CHROMIUM ?? 'chromium';
  if (name.includes('/')) return name;
  return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
}

// Headless Chromium in a fresh profile, quiet on a machine without a network. Its autoplay
// policy is the browser's own, as a visitor has it: the sound starts only after the first
// click, key or tap, which the tests give as real input.
export async function launch() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    defaultViewport: { width: 960, height: 720 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Waits until `check()` (run in the page) is true, for up to `seconds`.
export async function until(page, check, seconds, ...args) {
  await page.waitForFunction(check, { timeout: seconds * 1000, polling: 100 }, ...args);
}
