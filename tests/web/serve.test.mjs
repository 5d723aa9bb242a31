// The site's own server (tools/serve-site.mjs, make serve): the precompressed copy a
// request's Accept-Encoding takes, the types, and what it refuses, on a small site of its
// own and on the built one.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import { serveSite } from '../../tools/serve-site.mjs';
import { site } from './harness.mjs';

// GET (or `method`) `target` with `headers`: the status, the headers and the body's bytes.
function get(port, target, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path: target, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('the site\'s server', () => {
  let dir, server, port;
  const text = 'export const words = "the show";\n'.repeat(40);

  before(async () => {
    dir = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-serve-'));
    mkdirSync(path.join(dir, 'data'));
    writeFileSync(path.join(dir, 'index.html'), '<p>page</p>\n');
    writeFileSync(path.join(dir, 'a.js'), text);
    // Marked copies, to tell which one came.
    writeFileSync(path.join(dir, 'a.js.br'), brotliCompressSync(`${text}// br\n`));
    writeFileSync(path.join(dir, 'a.js.gz'), gzipSync(`${text}// gz\n`));
    writeFileSync(path.join(dir, 'old.js'), 'new\n');
    writeFileSync(path.join(dir, 'old.js.br'), brotliCompressSync('old\n'));
    const past = new Date(2000, 0, 1);
    utimesSync(path.join(dir, 'old.js.br'), past, past);
    writeFileSync(path.join(dir, 'data/b.bin'), 'B');
    server = await serveSite(dir, { port: 0 });
    port = server.address().port;
  });
  after(async () => {
    server?.closeAllConnections();
    await new Promise((resolve) => server?.close(resolve));
    rmSync(dir, { recursive: true, force: true });
  });

  test('sends the copy Accept-Encoding takes, with Content-Encoding and Vary', async () => {
    const cases = [
      ['gzip, deflate, br, zstd', 'br', `${text}// br\n`],
      ['gzip', 'gzip', `${text}// gz\n`],
      ['br;q=0, gzip;q=0.5', 'gzip', `${text}// gz\n`],
      ['*', 'br', `${text}// br\n`],
      ['br;q=0, *', 'gzip', `${text}// gz\n`],
      ['identity', undefined, text],
      [undefined, undefined, text],
    ];
    for (const [accept, coding, body] of cases) {
      const res = await get(port, '/a.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.equal(res.status, 200, accept);
      assert.equal(res.headers['content-encoding'], coding, accept);
      assert.equal(res.headers.vary, 'Accept-Encoding', accept);
      assert.equal(res.headers['content-type'], 'text/javascript; charset=utf-8', accept);
      assert.equal(Number(res.headers['content-length']), res.body.length, accept);
      const decode = { br: brotliDecompressSync, gzip: gunzipSync }[coding] ?? ((b) => b);
      assert.equal(decode(res.body).toString(), body, accept);
    }
  });

  test('a copy older than its file is not sent; a file without copies does not vary', async () => {
    const old = await get(port, '/old.js', { 'Accept-Encoding': 'br' });
    assert.deepEqual([old.status, old.headers['content-encoding'], old.body.toString()], [200, undefined, 'new\n']);
    const plain = await get(port, '/data/b.bin', { 'Accept-Encoding': 'br, gzip' });
    assert.deepEqual([plain.headers['content-type'], plain.headers.vary, plain.body.toString()],
      ['application/octet-stream', undefined, 'B']);
  });

  test('the folder gives its index.html; a folder without its slash is sent to it', async () => {
    const page = await get(port, '/');
    assert.deepEqual([page.status, page.headers['content-type'], page.body.toString()],
      [200, 'text/html; charset=utf-8', '<p>page</p>\n']);
    const folder = await get(port, '/data');
    assert.deepEqual([folder.status, folder.headers.location], [301, '/data/']);
  });

  test('an unchanged file is a 304 by its ETag, per coding; HEAD sends no body', async () => {
    const first = await get(port, '/a.js', { 'Accept-Encoding': 'br' });
    const again = await get(port, '/a.js', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    assert.deepEqual([again.status, again.body.length], [304, 0]);
    const other = await get(port, '/a.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(other.status, 200, 'the gzip copy is another answer than the br one');
    const head = await get(port, '/a.js', { 'Accept-Encoding': 'br' }, 'HEAD');
    assert.deepEqual([head.status, head.headers['content-length'], head.body.length],
      [200, first.headers['content-length'], 0]);
  });

  test('refuses what is not a file of the site, and other methods', async () => {
    for (const [target, status] of [['/missing.js', 404], ['/%2e%2e/%2e%2e/etc/passwd', 404],
      ['/..%2f..%2fetc%2fpasswd', 400], ['/%E0%A4%A', 400], ['/a.js%00', 400]]) {
      const res = await get(port, target);
      assert.equal(res.status, status, target);
      assert.ok(!res.body.toString().includes('root:'), target);
    }
    assert.equal((await get(port, '/a.js', {}, 'POST')).status, 405);
  });
});

describe('the built site, served', () => {
  let server, port;
  before(async () => {
    server = await serveSite(site, { port: 0 });
    port = server.address().port;
  });
  after(async () => {
    server?.closeAllConnections();
    await new Promise((resolve) => server?.close(resolve));
  });

  test('each kind of file has its type, and comes as its own .br to a browser', async () => {
    const browser = { 'Accept-Encoding': 'gzip, deflate, br, zstd' };
    for (const [file, type] of [
      ['ruxintro.wasm', 'application/wasm'],
      ['manifest.webmanifest', 'application/manifest+json'],
      ['main.js', 'text/javascript; charset=utf-8'],
      ['index.html', 'text/html; charset=utf-8'],
      ['files.json', 'application/json'],
      ['icon.svg', 'image/svg+xml'],
    ]) {
      const res = await get(port, `/${file}`, browser);
      assert.deepEqual([res.status, res.headers['content-type'], res.headers['content-encoding']],
        [200, type, 'br'], file);
      assert.deepEqual(res.body, readFileSync(path.join(site, `${file}.br`)), file);
    }
    const icon = await get(port, '/icon-192.png', browser);
    assert.deepEqual([icon.headers['content-type'], icon.headers['content-encoding']], ['image/png', undefined]);
  });
});
