// The page's worklet engine (sound-engine.wasm: the native engine over libopenmpt built from
// Debian's source for the web) plays the whole show's module, the player's copy that the
// intro hands over, step by step as the sound worklet does: each step's length, its samples
// and the song's position after it must be the native player's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { modules, nativeBuild } from './harness.mjs';

const STEP = 11931 / 1193182;
const RATE = 13000;
const SECONDS = 120; // past the song's end and back into its start: it loops

// A run of the worklet's engine, quiet.
async function engine() {
  const { default: create } = await import(path.join(modules, 'sound-engine.js'));
  const note = () => {};
  const module = await WebAssembly.compile(readFileSync(path.join(modules, 'sound-engine.wasm')));
  return create({
    print: note, printErr: note, onAbort: note, locateFile: (name) => name,
    // As the worklet gets it: compiled, with nothing to fetch.
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
}

function load(e, bytes, loop) {
  e.HEAPU8.set(bytes, e._rux_engine_buffer(bytes.length));
  return e._rux_engine_play(loop ? 1 : 0, STEP) !== 0;
}

test('the worklet engine steps the whole song as the native player does, sample for sample', async () => {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-steps-'));
  try {
    const copy = path.join(scratch, 'copy.amf');
    const steps = path.join(scratch, 'steps.txt');
    const samples = path.join(scratch, 'samples.raw');
    execFileSync(path.join(nativeBuild, 'tests/web/rux_steps'), [
      path.join(nativeBuild, 'data/ruxintro.amf'), copy, steps, String(SECONDS), String(RATE), samples,
    ]);
    const native = readFileSync(steps, 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));
    const raw = readFileSync(samples);
    const nativeSamples = new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2);

    const e = await engine();
    assert.ok(load(e, new Uint8Array(readFileSync(copy)), true));
    let highest = 0, wrapped = false, at = 0;
    for (const [i, [frames, pattern, row]] of native.entries()) {
      const n = e._rux_engine_step(RATE);
      assert.deepEqual([n, e._rux_engine_pattern(), e._rux_engine_row()], [frames, pattern, row], `step ${i}`);
      const from = e._rux_engine_samples() >> 1;
      const mine = e.HEAP16.subarray(from, from + 2 * n);
      const theirs = nativeSamples.subarray(at, at + 2 * n);
      if (!mine.every((v, k) => v === theirs[k])) {
        const k = mine.findIndex((v, j) => v !== theirs[j]);
        assert.fail(`step ${i}, sample ${k}: ${mine[k]}, natively ${theirs[k]}`);
      }
      at += 2 * n;
      wrapped ||= pattern < highest;
      highest = Math.max(highest, pattern);
    }
    assert.equal(at, nativeSamples.length);
    // The comparison covered the show (to pattern 12) and the loop back to pattern 0.
    assert.ok(highest >= 12 && wrapped, `highest pattern ${highest}, wrapped ${wrapped}`);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

test('a module libopenmpt cannot read is refused, and a fresh run plays the next', async () => {
  // Without exception catching, libopenmpt's refusal ends the run inside the call (the
  // worklet meets it so, reports the refusal and starts a fresh run).
  let played;
  try {
    played = load(await engine(), new Uint8Array([0x41, 0x4d, 0x46, 13, 1, 2, 3]), true);
  } catch {
    played = false;
  }
  assert.equal(played, false);
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-steps-'));
  try {
    const copy = path.join(scratch, 'copy.amf');
    execFileSync(path.join(nativeBuild, 'tests/web/rux_steps'), [
      path.join(nativeBuild, 'data/ruxintro.amf'), copy, path.join(scratch, 'steps.txt'), '0']);
    assert.ok(load(await engine(), new Uint8Array(readFileSync(copy)), true));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});
