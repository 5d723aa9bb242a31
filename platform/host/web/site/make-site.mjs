// node make-site.mjs SITE_DIR SW_TEMPLATE: the site's list of files, SITE_DIR/files.json,
// each file's path (relative, with '/'), size and SHA-256, in path order, and a version that
// changes whenever any of them does; and the service worker SITE_DIR/sw.js, the template with
// its placeholder line replaced by that list. Every file of the site is listed but these two.
// A file is written only when its content changes, so a build that changed nothing stays
// one that does nothing.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const PLACEHOLDER = "const SITE = null; // the build writes the site's file list here";
const OWN = new Set(['files.json', 'sw.js']); // at the site's top, written here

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

function siteList(siteDir) {
  const paths = walk(siteDir).filter((p) => !OWN.has(p)).sort();
  const files = paths.map((p) => {
    const bytes = readFileSync(path.join(siteDir, p));
    return { path: p, size: bytes.length, sha256: sha256(bytes) };
  });
  const version = sha256(files.map((f) => `${f.path} ${f.sha256}\n`).join('')).slice(0, 16);
  return { version, files };
}

function serviceWorker(templateFile, template, list) {
  const lines = template.split('\n');
  const at = lines.flatMap((line, i) => (line.replace(/\r$/, '') === PLACEHOLDER ? [i] : []));
  if (at.length !== 1) {
    throw new Error(`${templateFile} must hold the line "${PLACEHOLDER}" ` +
      `once, not ${at.length} times`);
  }
  lines[at[0]] = `const SITE = ${JSON.stringify(list)};`;
  return lines.join('\n');
}

const [siteDir, templateFile] = process.argv.slice(2);
if (!siteDir || !templateFile) {
  console.error('usage: node make-site.mjs SITE_DIR SW_TEMPLATE');
  process.exit(2);
}
try {
  const list = siteList(siteDir);
  const worker = serviceWorker(templateFile, readFileSync(templateFile, 'utf8'), list);
  // One file a line, for a reader of the build's output.
  const entries = list.files.map((f) => `  ${JSON.stringify(f)}`).join(',\n');
  writeIfChanged(path.join(siteDir, 'files.json'),
    `{"version": ${JSON.stringify(list.version)}, "files": [\n${entries}\n]}\n`);
  writeIfChanged(path.join(siteDir, 'sw.js'), worker);
} catch (e) {
  console.error(`make-site: ${e.message}`);
  process.exit(1);
}
