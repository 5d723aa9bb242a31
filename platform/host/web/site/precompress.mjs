// The site's precompressed copies: FILE.br and FILE.gz beside each file a server may send
// compressed (all but the images of compressed formats), at the highest settings of both,
// so that a server sends them as they are (tools/serve-site.mjs; nginx's gzip_static and
// brotli_static). Both come out the same for the same bytes (gzip's header has no time
// and no name). A copy that already holds its file's bytes is left as it is.
import {
  brotliCompressSync, brotliDecompressSync, constants, gunzipSync, gzipSync,
} from 'node:zlib';
import { readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import path from 'node:path';

// Already compressed: their copies would be no smaller.
const STORED = new Set(['.png', '.jpg', '.jpeg', '.gif', '.webp', '.avif', '.woff2', '.br', '.gz']);
const TEXT = new Set(['.html', '.js', '.mjs', '.json', '.webmanifest', '.svg', '.css', '.txt']);

export const compressible = (file) => !STORED.has(path.extname(file).toLowerCase());

export function brotli(bytes, text) {
  return brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
      [constants.BROTLI_PARAM_MODE]:
        text ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
}

export const gzip = (bytes) => gzipSync(bytes, { level: 9 });

const CODINGS = [
  ['.br', (bytes, text) => brotli(bytes, text), brotliDecompressSync],
  ['.gz', (bytes) => gzip(bytes), gunzipSync],
];

// Whether `copy` decodes to `bytes`.
function holds(copy, bytes, decode) {
  try {
    return decode(readFileSync(copy)).equals(bytes);
  } catch {
    return false;
  }
}

// Writes the copies of the files `paths` (relative to `siteDir`) that lack them or whose
// copies hold other bytes. A copy that holds its file but is older than it (a file copied
// again unchanged) is given the file's time, as servers skip older copies.
export function precompress(siteDir, paths) {
  for (const p of paths.filter(compressible)) {
    const file = path.join(siteDir, p);
    const bytes = readFileSync(file);
    const text = TEXT.has(path.extname(p).toLowerCase());
    const { mtimeMs } = statSync(file);
    for (const [suffix, encode, decode] of CODINGS) {
      const copy = file + suffix;
      if (!holds(copy, bytes, decode)) writeFileSync(copy, encode(bytes, text));
      else if (statSync(copy).mtimeMs < mtimeMs) {
        const time = Math.ceil(mtimeMs) / 1000;
        utimesSync(copy, time, time);
      }
    }
  }
}
