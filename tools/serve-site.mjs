// A static server for the web build's site, over node's standard library only: each file
// with its type, and the build's precompressed copy beside it (FILE.br, FILE.gz) when the
// request's Accept-Encoding takes that coding, with Content-Encoding and Vary. Answers carry
// an ETag, and a request with a matching If-None-Match gets a 304. The browser asks again
// before it reuses a page, a script or a data file (Cache-Control: no-cache: the service
// worker keeps the site, and a page must not meet scripts of another build); images, which
// it asks for itself more than once (the page's icon, the manifest's), stay fresh an hour.
//   node tools/serve-site.mjs [--port N] [--host ADDRESS] [SITE_DIR]
// SITE_DIR defaults to build-web/site, the port to 8000, the address to 127.0.0.1.
import { createServer } from 'node:http';
import { open, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

const IMAGE = /\.(png|svg|ico)$/i;

// The codings the build writes, the server's choice first, with their files' suffixes.
const CODINGS = [['br', '.br'], ['gzip', '.gz']];

// Accept-Encoding as a map of coding to weight; '*' stands for codings not named.
export function acceptedCodings(header = '') {
  const weights = new Map();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = p.trim().match(/^q=([0-9.]+)$/);
      if (m) q = Number(m[1]);
    }
    weights.set(name, Number.isFinite(q) ? q : 0);
  }
  return (coding) => (weights.get(coding) ?? weights.get('*') ?? 0) > 0;
}

// The file a URL path names inside `root`, or null for one outside it or malformed.
function fileOf(root, pathname) {
  let decoded;
  try {
    decoded = decodeURIComponent(pathname);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.join(root, decoded);
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return file;
}

async function statFile(file) {
  try {
    const s = await stat(file);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

// The request handler for the site in `root`. `send(res, stream)` writes a body (a
// throttled link in the tests); `log(pathname, status)` hears of every answer.
const pipe = (res, stream) => stream.pipe(res);

export function siteHandler(root, { send = pipe, log = () => {} } = {}) {
  root = path.resolve(root);
  return async (req, res) => {
    const url = new URL(req.url, 'http://site');
    const answer = (status, headers = {}) => {
      res.writeHead(status, headers).end();
      log(url.pathname, status);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return answer(405, { Allow: 'GET, HEAD' });
    let file = fileOf(root, url.pathname);
    if (!file) return answer(400);
    let info = await statFile(file);
    if (!info && (await stat(file).catch(() => null))?.isDirectory()) {
      if (!url.pathname.endsWith('/'))
        return answer(301, { Location: `${url.pathname}/${url.search}` });
      file = path.join(file, 'index.html');
      info = await statFile(file);
    }
    if (!info) return answer(404);

    // A precompressed copy older than its file is a leftover, not that file's.
    const accepts = acceptedCodings(req.headers['accept-encoding']);
    let coding = null;
    let sent = file;
    let sentInfo = info;
    let varies = false;
    for (const [name, suffix] of CODINGS) {
      const copy = await statFile(file + suffix);
      if (!copy || Math.ceil(copy.mtimeMs) < Math.floor(info.mtimeMs)) continue;
      varies = true;
      if (!coding && accepts(name)) [coding, sent, sentInfo] = [name, file + suffix, copy];
    }
    const etag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}` +
      `${coding ? `-${coding}` : ''}"`;
    const headers = {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Cache-Control': IMAGE.test(file) ? 'max-age=3600' : 'no-cache',
      ETag: etag,
      'Last-Modified': info.mtime.toUTCString(),
      'X-Content-Type-Options': 'nosniff',
    };
    if (varies) headers.Vary = 'Accept-Encoding';
    const match = req.headers['if-none-match'];
    if (match && match.split(',').some((t) => t.trim().replace(/^W\//, '') === etag))
      return answer(304, headers);
    if (coding) headers['Content-Encoding'] = coding;
    headers['Content-Length'] = sentInfo.size;
    if (req.method === 'HEAD') return answer(200, headers);

    let handle;
    try {
      handle = await open(sent);
    } catch {
      return answer(404);
    }
    res.writeHead(200, headers);
    log(url.pathname, 200);
    const stream = handle.createReadStream();
    stream.on('error', () => res.destroy());
    await send(res, stream);
  };
}

// Serves `root` on `host`:`port` (0: a free port); resolves to the server once it listens.
export async function serveSite(root, { port = 8000, host = '127.0.0.1', ...options } = {}) {
  const server = createServer(siteHandler(root, options));
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  return server;
}

function usage(message) {
  if (message) console.error(`serve-site: ${message}`);
  console.error('usage: node tools/serve-site.mjs [--port N] [--host ADDRESS] [SITE_DIR]');
  process.exit(2);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 8000;
  let host = '127.0.0.1';
  let root = null;
  while (args.length) {
    const arg = args.shift();
    if (arg === '--port') {
      port = Number(args.shift());
      if (!Number.isInteger(port) || port < 0 || port > 65535) usage('--port takes 0 to 65535');
    } else if (arg === '--host') {
      host = args.shift() ?? usage('--host takes an address');
    } else if (arg === '--help' || arg === '-h') {
      usage();
    } else if (arg.startsWith('-') || root) {
      usage(`unknown argument ${arg}`);
    } else {
      root = arg;
    }
  }
  root ??= path.join(path.dirname(fileURLToPath(import.meta.url)), '../build-web/site');
  if (!(await stat(root).catch(() => null))?.isDirectory()) usage(`${root} is not a folder`);
  const server = await serveSite(root, {
    port,
    host,
    log: (p, status) => status >= 400 && console.error(`${status} ${p}`),
  }).catch((e) => usage(e.message));
  const { port: bound } = server.address();
  const shown = host.includes(':') ? `[${host}]` : host;
  console.log(`Serving ${path.resolve(root)} at http://${shown}:${bound}/ (Ctrl+C stops)`);
}
