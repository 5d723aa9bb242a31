// What the web build's tests share: the site served from 127.0.0.1 on a free port, Debian's
// Chromium started headless through puppeteer-core (never a downloaded browser), and the
// folders of the native and the web build.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import os from 'node:os';
import { mkdtempSync, rmSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveSite } from '../../tools/serve-site.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const nativeBuild = path.resolve(root, process.env.BUILD ?? 'build');
export const webBuild = path.resolve(root, process.env.WEB_BUILD ?? 'build-web');
export const site = path.join(webBuild, 'site');
// The page's and the worklet's modules side by side, as the site's two bundles are made of.
export const modules = path.join(webBuild, 'modules');

// A link of `bytesPerSecond` that every response of a server shares: each chunk waits for
// its turn on the link.
function link(bytesPerSecond) {
  let free = 0; // when the link is next free, in ms
  return async (res, stream) => {
    const CHUNK = 4096;
    for await (const chunk of stream) {
      for (let at = 0; at < chunk.length; at += CHUNK) {
        const piece = chunk.subarray(at, at + CHUNK);
        const now = performance.now();
        free = Math.max(free, now) + (piece.length / bytesPerSecond) * 1000;
        if (free > now) await new Promise((resolve) => setTimeout(resolve, free - now));
        if (res.destroyed) return stream.destroy();
        res.write(piece);
      }
    }
    res.end();
  };
}

// Serves `dir` with the site's own server (tools/serve-site.mjs); resolves to its address
// and a close function. Every answer is noted in `requests` with its status.
// `bytesPerSecond` throttles the server to a link of that speed; `port` asks for a port (as
// a server started again at the same address, for the service worker's origin).
export async function serve(dir, { bytesPerSecond = 0, port = 0 } = {}) {
  const requests = [];
  const server = await serveSite(dir, {
    port,
    ...(bytesPerSecond ? { send: link(bytesPerSecond) } : {}),
    log: (pathname, status) => requests.push([pathname, status]),
  });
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
