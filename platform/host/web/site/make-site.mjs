// node make-site.mjs SITE_DIR SW_TEMPLATE PAGE_TEMPLATE: the page SITE_DIR/index.html, the
// template with its placeholder line replaced by a preload link for each file the show
// needs, so that the browser asks for all of them as it reads the page; the site's list of
// files, SITE_DIR/files.json, each file's path (relative, with '/'), size, SHA-256 and how
// the page loads it, in path order, and a version that changes whenever any of them does;
// the service worker SITE_DIR/sw.js, the template with its placeholder line replaced by
// that list; and last each file's precompressed copies (precompress.mjs). Every file of the
// site is listed but files.json, sw.js and the copies. A file is written only when its
// content changes, so a build that changed nothing stays one that does nothing.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { precompress } from './precompress.mjs';

const PLACEHOLDER = "const SITE = null; // the build writes the site's file list here";
const PAGE_PLACEHOLDER = '<!-- the build writes the preload links here -->';
const OWN = new Set(['files.json', 'sw.js']); // at the site's top, written here
const COPY = /\.(br|gz)$/;

// Files the browser asks for itself, or that the show never needs: pages, the manifest,
// images.
const NOT_LOADED = /\.(html|webmanifest|png|svg|ico)$/;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The site's files below `dir`, as paths relative to `root` with '/'.
function walk(root, dir = root) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) found.push(...walk(root, full));
    else if (entry.isFile()) found.push(path.relative(root, full).split(path.sep).join('/'));
  }
  return found;
}

function writeIfChanged(file, text) {
  let old = null;
  try {
    old = readFileSync(file, 'utf8');
  } catch {
    // not there yet
  }
  if (old !== text) writeFileSync(file, text);
}

// The relative modules a module's source imports, statically or dynamically, as paths from
// the site's top.
function imports(siteDir, module) {
  let source;
  try {
    source = readFileSync(path.join(siteDir, module), 'utf8');
  } catch {
    return [];
  }
  const found = [];
  const forms = [
    /\b(?:import|export)\s*(?:[\w$*{}\s,]+?\s*from\s*)?['"](\.{1,2}\/[^'"]+)['"]/g,
    /\bimport\(\s*['"](\.{1,2}\/[^'"]+)['"]\s*\)/g,
  ];
  for (const form of forms) {
    for (const m of source.matchAll(form))
      found.push(path.posix.normalize(path.posix.join(path.posix.dirname(module), m[1])));
  }
  return found;
}

// How the page loads each of `paths`: 'module' for its module scripts and every module they
// import (the page's module graph), 'fetch' for the other files the show needs (the
// loader's), 'page' for its plain scripts; files it does not load are left out.
function howLoaded(siteDir, page, paths) {
  const listed = new Set(paths);
  const how = new Map();
  const scripts = [...page.matchAll(/<script\b([^>]*)\bsrc="([^"]+)"[^>]*>/g)];
  const pending = [];
  for (const [, attributes, src] of scripts) {
    if (!listed.has(src)) continue;
    if (/\btype="module"/.test(attributes)) pending.push(src);
    else how.set(src, 'page');
  }
  while (pending.length) {
    const module = pending.pop();
    if (how.has(module)) continue;
    how.set(module, 'module');
    pending.push(...imports(siteDir, module).filter((m) => listed.has(m)));
  }
  for (const p of paths) if (!how.has(p) && !NOT_LOADED.test(p)) how.set(p, 'fetch');
  return how;
}

// The page's preload links, in the order the browser is to ask: on a server of HTTP/1.1 it
// sends six requests at a time, each waiting its round trip, so the order decides when a
// file comes. First the page's plain scripts (they hold up its parsing) and the list the
// loader starts from; then the largest file, whose download is the longest and takes the
// link's spare bytes from the start; then the modules, so that the page's script runs (and
// its count moves) early; then the other files the loader fetches. Within each, the larger
// first. Modules as module preloads, the loader's files as fetches (crossorigin: a
// same-origin fetch() is a CORS request, which only such a link serves).
function preloadLinks(siteDir, how) {
  const size = new Map([...how.keys()].map((p) => [p, statSync(path.join(siteDir, p)).size]));
  const largestFirst = (a, b) => size.get(b) - size.get(a) || (a < b ? -1 : a > b ? 1 : 0);
  const of = (kind) => [...how].filter(([, k]) => k === kind).map(([p]) => p).sort(largestFirst);
  const [largest] = [...of('module'), ...of('fetch')].sort(largestFirst);
  const order = [largest, ...of('module'), ...of('fetch')]
    .filter((p, i, all) => p && all.indexOf(p) === i);
  const fetchLink = (p) => `<link rel="preload" href="${p}" as="fetch" crossorigin>`;
  const link = (p) =>
    (how.get(p) === 'module' ? `<link rel="modulepreload" href="${p}">` : fetchLink(p));
  return [
    ...of('page').map((p) => `<link rel="preload" href="${p}" as="script">`),
    fetchLink('files.json'),
    ...order.map(link),
  ];
}

function replaceLine(file, text, placeholder, replacement) {
  const lines = text.split('\n');
  const at = lines.flatMap((line, i) =>
    (line.replace(/\r$/, '').trim() === placeholder ? [i] : []));
  if (at.length !== 1)
    throw new Error(`${file} must hold the line "${placeholder}" once, not ${at.length} times`);
  lines.splice(at[0], 1, ...replacement);
  return lines.join('\n');
}

function siteList(siteDir, how) {
  const paths = walk(siteDir).filter((p) => !OWN.has(p) && !COPY.test(p)).sort();
  const files = paths.map((p) => {
    const bytes = readFileSync(path.join(siteDir, p));
    const entry = { path: p, size: bytes.length, sha256: sha256(bytes) };
    if (how.has(p)) entry.load = how.get(p);
    return entry;
  });
  const version = sha256(files.map((f) => `${f.path} ${f.sha256}\n`).join('')).slice(0, 16);
  return { version, files };
}

const [siteDir, templateFile, pageFile] = process.argv.slice(2);
if (!siteDir || !templateFile || !pageFile) {
  console.error('usage: node make-site.mjs SITE_DIR SW_TEMPLATE PAGE_TEMPLATE');
  process.exit(2);
}
try {
  const template = readFileSync(templateFile, 'utf8');
  const pageTemplate = readFileSync(pageFile, 'utf8');
  const paths = [...new Set([...walk(siteDir), 'index.html'])]
    .filter((p) => !OWN.has(p) && !COPY.test(p));
  replaceLine(templateFile, template, PLACEHOLDER, []); // before anything is written
  const how = howLoaded(siteDir, pageTemplate, paths);
  writeIfChanged(path.join(siteDir, 'index.html'),
    replaceLine(pageFile, pageTemplate, PAGE_PLACEHOLDER, preloadLinks(siteDir, how)));
  const list = siteList(siteDir, how);
  const worker = replaceLine(templateFile, template, PLACEHOLDER,
    [`const SITE = ${JSON.stringify(list)};`]);
  // One file a line, for a reader of the build's output.
  const entries = list.files.map((f) => `  ${JSON.stringify(f)}`).join(',\n');
  writeIfChanged(path.join(siteDir, 'files.json'),
    `{"version": ${JSON.stringify(list.version)}, "files": [\n${entries}\n]}\n`);
  writeIfChanged(path.join(siteDir, 'sw.js'), worker);
  precompress(siteDir, [...list.files.map((f) => f.path), ...OWN]);
} catch (e) {
  console.error(`make-site: ${e.message}`);
  process.exit(1);
}
