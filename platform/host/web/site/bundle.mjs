// node bundle.mjs ENTRY OUT [EXTERNAL...]: ENTRY and every module it imports, but those named
// EXTERNAL, as one minified ES module OUT (esbuild, from npm). Written only when its bytes
// change, so that a build with nothing changed changes nothing.
import { build } from 'esbuild';
import { readFileSync, writeFileSync } from 'node:fs';

const [entry, out, ...external] = process.argv.slice(2);
if (!out) {
  console.error('usage: node bundle.mjs ENTRY OUT [EXTERNAL...]');
  process.exit(2);
}
const result = await build({
  entryPoints: [entry],
  bundle: true,
  format: 'esm',
  minify: true,
  external,
  write: false,
  logLevel: 'warning',
});
const bytes = result.outputFiles[0].contents;
let old = null;
try {
  old = readFileSync(out);
} catch {}
if (!old || !old.equals(Buffer.from(bytes))) writeFileSync(out, bytes);
