// The site's build side: the list of its files with their hashes (files.json), the service
// worker that carries it, the page's preload links, the precompressed copies, the page of
// licence notices and the app's manifest, as make web wrote them into the site; and
// make-site.mjs itself on a small site of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, utimesSync,
  writeFileSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { readPng } from './png.mjs';
import { modules, root, site, webBuild } from './harness.mjs';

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

const copy = (p) => /\.(br|gz)$/.test(p);

test('files.json lists every file of the site with its size and hash; sw.js carries it', () => {
  const list = JSON.parse(read(site, 'files.json'));
  const paths = walk(site).filter((p) => p !== 'files.json' && p !== 'sw.js' && !copy(p)).sort();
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

  // Every file but the images has its precompressed copies; the page preloads each file it
  // loads.
  for (const p of [...paths, 'files.json', 'sw.js'].filter((p) => !p.endsWith('.png'))) {
    const bytes = readFileSync(path.join(site, p));
    assert.deepEqual(brotliDecompressSync(readFileSync(path.join(site, `${p}.br`))), bytes, `${p}.br`);
    assert.deepEqual(gunzipSync(readFileSync(path.join(site, `${p}.gz`))), bytes, `${p}.gz`);
  }
  const links = [...read(site, 'index.html').matchAll(/<link rel="(modulepreload|preload)" href="([^"]+)"/g)]
    .map((m) => `${m[1]} ${m[2]}`).sort();
  const loaded = list.files.filter((f) => f.load)
    .map((f) => `${f.load === 'module' ? 'modulepreload' : 'preload'} ${f.path}`);
  assert.deepEqual(links, [...loaded, 'preload files.json'].sort());
  assert.deepEqual(list.files.filter((f) => f.load === 'page').map((f) => f.path), ['start.js']);
  for (const p of ['main.js', 'ruxintro.js', 'ruxintro.wasm', 'data/ruxintro.amf'])
    assert.ok(loaded.some((l) => l.endsWith(` ${p}`)), p);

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
    writeFileSync(path.join(out, 'data/a.spr'), 'AB');
    writeFileSync(path.join(out, 'icon.png'), 'PNG');
    const template = path.join(dir, 'sw.js');
    const placeholder = "const SITE = null; // the build writes the site's file list here";
    writeFileSync(template, `// worker\n${placeholder}\nrun(SITE);\n`);
    const pageTemplate = path.join(dir, 'index.html');
    const pageSource = '<head>\n<!-- the build writes the preload links here -->\n</head>\n' +
      '<script src="first.js"></script><script type="module" src="main.js"></script>\n';
    writeFileSync(pageTemplate, pageSource);
    writeFileSync(path.join(out, 'first.js'), 'go();\n');
    writeFileSync(path.join(out, 'main.js'), "import { a } from './a.js';\nimport('./program.js');\n");
    writeFileSync(path.join(out, 'a.js'), "export * from './data/b.js';\n");
    writeFileSync(path.join(out, 'data/b.js'), 'export const b = 1;\n');
    writeFileSync(path.join(out, 'program.js'), 'export default 2;\n');
    writeFileSync(path.join(out, 'worklet.js'), "import './a.js';\n");
    const run = (tpl = template) =>
      spawnSync(process.execPath, [makeSite, out, tpl, pageTemplate], { encoding: 'utf8' });

    assert.equal(run().status, 0);
    const first = JSON.parse(read(out, 'files.json'));
    const page = read(out, 'index.html');
    const entry = (p, load) => {
      const bytes = readFileSync(path.join(out, p));
      return { path: p, size: bytes.length, sha256: sha256(bytes), ...(load ? { load } : {}) };
    };
    // The page's module graph, its plain script, the other files it needs, and what the
    // browser asks for itself.
    assert.deepEqual(first.files, [
      entry('a.js', 'module'), entry('data/a.spr', 'fetch'), entry('data/b.js', 'module'),
      entry('first.js', 'page'), entry('icon.png'), entry('index.html'), entry('main.js', 'module'),
      entry('program.js', 'module'), entry('worklet.js', 'fetch'),
    ]);
    // In the order to ask: the plain script and the list, the largest file, the modules, the
    // rest; the larger first.
    assert.equal(page, pageSource.replace('<!-- the build writes the preload links here -->', [
      '<link rel="preload" href="first.js" as="script">',
      '<link rel="preload" href="files.json" as="fetch" crossorigin>',
      '<link rel="modulepreload" href="main.js">',
      '<link rel="modulepreload" href="a.js">',
      '<link rel="modulepreload" href="data/b.js">',
      '<link rel="modulepreload" href="program.js">',
      '<link rel="preload" href="worklet.js" as="fetch" crossorigin>',
      '<link rel="preload" href="data/a.spr" as="fetch" crossorigin>',
    ].join('\n')));
    assert.deepEqual(workerList(read(out, 'sw.js')), first);
    assert.match(read(out, 'sw.js'), /^\/\/ worker\nconst SITE = .*;\nrun\(SITE\);\n$/);
    // Each file's copies hold its bytes, but for the image's.
    for (const p of [...first.files.map((f) => f.path), 'files.json', 'sw.js']) {
      const bytes = readFileSync(path.join(out, p));
      if (p === 'icon.png') {
        assert.ok(!existsSync(path.join(out, `${p}.br`)) && !existsSync(path.join(out, `${p}.gz`)), p);
        continue;
      }
      assert.deepEqual(brotliDecompressSync(readFileSync(path.join(out, `${p}.br`))), bytes, `${p}.br`);
      assert.deepEqual(gunzipSync(readFileSync(path.join(out, `${p}.gz`))), bytes, `${p}.gz`);
    }

    // Run again with nothing changed: no file is written.
    const old = new Date(2000, 0, 1);
    const made = walk(out).filter((p) => copy(p) || ['files.json', 'sw.js', 'index.html'].includes(p));
    for (const p of ['data/a.spr', 'first.js', 'main.js', 'a.js', 'data/b.js', 'program.js', 'worklet.js'])
      utimesSync(path.join(out, p), old, old);
    for (const f of made) utimesSync(path.join(out, f), old, old);
    assert.equal(run().status, 0);
    for (const f of made)
      assert.equal(statSync(path.join(out, f)).mtimeMs, old.getTime(), `${f} rewritten`);

    writeFileSync(path.join(out, 'data/a.spr'), 'AC');
    assert.equal(run().status, 0);
    const second = JSON.parse(read(out, 'files.json'));
    assert.notEqual(second.version, first.version);
    assert.equal(second.files[1].sha256, sha256('AC'));
    assert.deepEqual(workerList(read(out, 'sw.js')), second);
    assert.equal(brotliDecompressSync(readFileSync(path.join(out, 'data/a.spr.br'))).toString(), 'AC');
    assert.equal(gunzipSync(readFileSync(path.join(out, 'data/a.spr.gz'))).toString(), 'AC');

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

test('the page object has every call the program makes into it', async () => {
  // The calls as the C++ side spells them: Module.ruxPage.NAME or .GROUP.NAME.
  const called = new Set();
  for (const file of ['platform/host/web/page.cpp', 'platform/sound/worklet/bridge.cpp'])
    for (const [, name] of read(root, file).matchAll(/Module\.ruxPage\.([A-Za-z.]+)\(/g)) called.add(name);
  assert.ok(called.size >= 12, [...called].join(' '));
  const { hostHalf } = await import(path.join(modules, 'host-half.js'));
  const page = hostHalf({ screen: {}, sound: {}, engine: new (await import(path.join(modules, 'engine.js'))).Engine({}),
    show: () => null, spoken: () => null, failed: () => false, prompt: () => {}, textMode: () => {} });
  const missing = [...called].filter((name) =>
    typeof name.split('.').reduce((o, key) => o?.[key], page) !== 'function');
  assert.deepEqual(missing, []);
});
