// node make-notices.mjs OUT LICENSE THIRD_PARTY LIBOPENMPT_LICENSE: the site's page of notices,
// OUT (notices.html): our own licence and libopenmpt's (the one in the source it was built
// from), each text as its file has it, with what THIRD-PARTY.md says of where libopenmpt
// was built from, escaped into the page. Written only when its content changes.
import { readFileSync, writeFileSync } from 'node:fs';

const escape = (text) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The text of the section of the Markdown `md` whose "### " heading starts with `name`, up
// to the next heading.
function section(md, name, file) {
  const lines = md.split('\n');
  const start = lines.findIndex((l) => l.startsWith(`### ${name}`));
  if (start < 0) throw new Error(`${file} has no section "### ${name}"`);
  let end = lines.findIndex((l, i) => i > start && l.startsWith('#'));
  if (end < 0) end = lines.length;
  const text = lines.slice(start + 1, end).join('\n').trim();
  if (!text) throw new Error(`${file}: the section "### ${name}" is empty`);
  return text;
}

// What THIRD-PARTY.md's libopenmpt section says before the licence: where it was built from.
function builtFrom(md, file) {
  const text = section(md, 'libopenmpt', file);
  return text.slice(0, text.indexOf('The licence')).replace(/`/g, '').replace(/\s+/g, ' ').trim().replace(/\.$/, '');
}

const [out, ownFile, thirdPartyFile, openmptFile] = process.argv.slice(2);
if (!openmptFile) {
  console.error('usage: node make-notices.mjs OUT LICENSE THIRD_PARTY LIBOPENMPT_LICENSE');
  process.exit(2);
}
try {
  const notices = [
    ['RUXINTRO', 'the show, its code and its data files (the zlib licence)',
      readFileSync(ownFile, 'utf8').trim()],
    ['libopenmpt', "the module player inside the sound's engine, sound-engine.wasm (the BSD " +
      'licence). ' + builtFrom(readFileSync(thirdPartyFile, 'utf8'), thirdPartyFile),
      readFileSync(openmptFile, 'utf8').trim()],
  ];
  const body = notices.map(([name, covers, text]) => `<h2>${escape(name)}</h2>\n` +
    `<p>${escape(`Covers ${covers}.`)}</p>\n<pre>${escape(text)}</pre>\n`);
  const page = `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>RUXINTRO: notices</title>
<link rel="icon" href="icon.svg" type="image/svg+xml">
<style>
  body { background: #000; color: #ddd; font: 16px/1.5 sans-serif; margin: 2em auto;
         max-width: 48em; padding: 0 1em; }
  h1, h2 { color: #fff; font-weight: normal; }
  h2 { border-top: 1px solid #444; padding-top: 1em; margin-top: 2em; }
  pre { white-space: pre-wrap; font: 14px/1.4 monospace; }
  a { color: #9cf; }
</style>
</head>
<body>
<p><a href="./">Back to the show</a></p>
<h1>RUXINTRO: notices</h1>
<p>The licences of the code this site is made of.</p>
${body.join('')}<p><a href="./">Back to the show</a></p>
</body>
</html>
`;
  let old = null;
  try {
    old = readFileSync(out, 'utf8');
  } catch {
    // not there yet
  }
  if (old !== page) writeFileSync(out, page);
} catch (e) {
  console.error(`make-notices: ${e.message}`);
  process.exit(1);
}
