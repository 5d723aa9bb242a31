// The site's build side: the list of its files with their hashes (files.json) and the
// service worker that carries it, the page of licence notices and the app's manifest, as
// make web wrote them into the site; and make-site.mjs itself on a small site of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, utimesSync,
  writeFileSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { readPng } from './png.mjs';
import { root, site, webBuild } from './harness.mjs';

const sources = path.join(root, 'platform/host/web/site');
const makeSite = path.join(sources, 'make-site.mjs');
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const read = (...p) => readFileSync(path.join(...p), 'utf8');
// The licence of the libopenmpt the web build was made with, as its source has it.
function readLibopenmptLicence() {
  const cache = read(webBuild, 'CMakeCache.txt').split('\n').find((l) => l.startsWith('RUX_WEB_OPENMPT:PATH='));
  assert.ok(cache, 'the web build names no libopenmpt');
  return read(cache.slice('RUX_WEB_OPENMPT:PATH='.length), 'LICENSE');
}
const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function walk(dir, prefix = '') {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name), `${prefix}${e.name}/`) : [`${prefix}${e.name}`]);
}

// The list that sw.js carries, from its `const SITE = ...;` line.
function workerList(text) {
  const line = text.split('\n').find((l) => l.startsWith('const SITE = '));
  assert.ok(line, 'sw.js has no line "const SITE = ..."');
  return JSON.parse(line.slice('const SITE = '.length, -1));
}

test('files.json lists every file of the site with its size and hash; sw.js carries it', () => {
  const list = JSON.parse(read(site, 'files.json'));
  const paths = walk(site).filter((p) => p !== 'files.json' && p !== 'sw.js').sort();
  assert.deepEqual(list.files.map((f) => f.path), paths);
  for (const f of list.files) {
    const bytes = readFileSync(path.join(site, f.path));
    assert.deepEqual([f.size, f.sha256], [bytes.length, sha256(bytes)], f.path);
  }
  const lines = list.files.map((f) => `${f.path} ${f.sha256}\n`).join('');
  assert.equal(list.version, sha256(lines).slice(0, 16));
  const expected = ['index.html', 'ruxintro.wasm', 'notices.html', 'icon-512.png', 'data/sky.spr'];
  for (const name of expected)
    assert.ok(paths.includes(name), name);

  // The worker is its template with the list in place of the placeholder line.
  const worker = read(site, 'sw.js');
  assert.deepEqual(workerList(worker), list);
  const template = read(sources, 'sw.js').split('\n');
  const at = template.findIndex((l) => l.startsWith('const SITE = null;'));
  assert.deepEqual(worker.split('\n').toSpliced(at, 1), template.toSpliced(at, 1));
});

test('make-site.mjs: a changed file changes the version, no change writes nothing, ' +
  'a template without the placeholder fails', () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-site-'));
  try {
    const out = path.join(dir, 'site');
    mkdirSync(path.join(out, 'data'), { recursive: true });
    writeFileSync(path.join(out, 'index.html'), '<p>show</p>\n');
    writeFileSync(path.join(out, 'data/a.spr'), 'AB');
    const template = path.join(dir, 'sw.js');
    const placeholder = "const SITE = null; // the build writes the site's file list here";
    writeFileSync(template, `// worker\n${placeholder}\nrun(SITE);\n`);
    const run = (tpl = template) =>
      spawnSync(process.execPath, [makeSite, out, tpl], { encoding: 'utf8' });

    assert.equal(run().status, 0);
    const first = JSON.parse(read(out, 'files.json'));
    assert.deepEqual(first.files, [
      { path: 'data/a.spr', size: 2, sha256: sha256('AB') },
      { path: 'index.html', size: 12, sha256: sha256('<p>show</p>\n') },
    ]);
    assert.deepEqual(workerList(read(out, 'sw.js')), first);
    assert.match(read(out, 'sw.js'), /^\/\/ worker\nconst SITE = .*;\nrun\(SITE\);\n$/);

    // Run again with nothing changed: neither file is written.
    const old = new Date(2000, 0, 1);
    for (const f of ['files.json', 'sw.js']) utimesSync(path.join(out, f), old, old);
    assert.equal(run().status, 0);
    for (const f of ['files.json', 'sw.js'])
      assert.equal(statSync(path.join(out, f)).mtimeMs, old.getTime(), `${f} rewritten`);

    writeFileSync(path.join(out, 'data/a.spr'), 'AC');
    assert.equal(run().status, 0);
    const second = JSON.parse(read(out, 'files.json'));
    assert.notEqual(second.version, first.version);
    assert.equal(second.files[0].sha256, sha256('AC'));
    assert.deepEqual(workerList(read(out, 'sw.js')), second);

    const bad = path.join(dir, 'bad.js');
    writeFileSync(bad, 'const SITE = {};\n');
    const failed = run(bad);
    assert.notEqual(failed.status, 0);
    assert.match(failed.stderr, /must hold the line "const SITE = null;/);
    assert.deepEqual(workerList(read(out, 'sw.js')), second, 'sw.js kept as it was');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('notices.html carries our licence and libopenmpt\'s, says where it was built from, and leads back', () => {
  const page = read(site, 'notices.html');
  for (const text of [readFileSync(path.join(root, 'LICENSE'), 'utf8'), readLibopenmptLicence()])
    assert.ok(page.includes(escape(text.trim())), text.slice(0, 60));
  for (const phrase of ['Neither the name of the OpenMPT project nor the',
    "Debian's own source package", 'no-plugins.patch'])
    assert.ok(page.includes(escape(phrase)), phrase);
  assert.ok(!page.includes('chiptune3'));
  for (const name of ['RUXINTRO', 'libopenmpt'])
    assert.match(page, new RegExp(`<h2>${name}</h2>`));
  assert.match(page, /<a href="\.\/">/);
  // Its icon is the site's own: the browser asks for no /favicon.ico beside it.
  const icon = page.match(/<link rel="icon" href="([^"]+)"/);
  assert.ok(icon && existsSync(path.join(site, icon[1])), 'notices.html names no icon of the site');
});

test('the manifest names the show, and its icons are in the site in their stated sizes', () => {
  const manifest = JSON.parse(read(site, 'manifest.webmanifest'));
  assert.deepEqual(
    [manifest.name, manifest.short_name, manifest.start_url, manifest.scope, manifest.display,
      manifest.background_color, manifest.theme_color],
    ['RUXINTRO', 'RUXINTRO', './', './', 'fullscreen', '#000000', '#000000']);
  assert.deepEqual(manifest.icons.map((i) => [i.src, i.sizes]),
    [['icon-192.png', '192x192'], ['icon-512.png', '512x512'], ['icon.svg', 'any']]);
  for (const icon of manifest.icons) {
    const bytes = readFileSync(path.join(site, icon.src));
    if (icon.type === 'image/png') {
      const png = readPng(bytes);
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      // A painting, not a blank: the picture has many colours.
      const colours = new Set();
      for (let i = 0; i < png.rgba.length; i += 4)
        colours.add((png.rgba[i] << 16) | (png.rgba[i + 1] << 8) | png.rgba[i + 2]);
      assert.ok(colours.size > 100, `${icon.src}: ${colours.size} colours`);
    } else {
      assert.equal(icon.type, 'image/svg+xml');
      assert.match(bytes.toString('utf8'), /<svg[\s>]/);
    }
  }
});
