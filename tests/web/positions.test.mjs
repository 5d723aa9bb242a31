// The browser's libopenmpt (chiptune3's worklet build) plays the whole show's module, the
// player's copy that the intro hands over, step by step as the sound worklet does; each
// step's length and the song's position after it must be the native player's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import createLibopenmpt from '../../node_modules/chiptune3/libopenmpt.worklet.js';
import { Stepper } from '../../platform/sound/worklet/steps.js';
import { nativeBuild } from './harness.mjs';

const STEP = 11931 / 1193182;
const RATE = 13000;
const SECONDS = 120; // past the song's end and back into its start: it loops

test('the worklet steps the whole song as the native player does', async () => {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-steps-'));
  try {
    const copy = path.join(scratch, 'copy.amf');
    const steps = path.join(scratch, 'steps.txt');
    execFileSync(path.join(nativeBuild, 'tests/web/rux_steps'), [
      path.join(nativeBuild, 'data/ruxintro.amf'), copy, steps, String(SECONDS), String(RATE),
    ]);
    const native = readFileSync(steps, 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number));

    const stepper = new Stepper(await createLibopenmpt(), RATE);
    assert.ok(stepper.load(new Uint8Array(readFileSync(copy)), true, STEP));
    let highest = 0, wrapped = false;
    for (const [i, [frames, pattern, row]] of native.entries()) {
      const s = stepper.step();
      assert.deepEqual([s.samples.length / 2, s.pattern, s.row], [frames, pattern, row], `step ${i}`);
      wrapped ||= pattern < highest;
      highest = Math.max(highest, pattern);
    }
    // The comparison covered the show (to pattern 12) and the loop back to pattern 0.
    assert.ok(highest >= 12 && wrapped, `highest pattern ${highest}, wrapped ${wrapped}`);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

test('a module libopenmpt cannot read is refused, not played', async () => {
  // libopenmpt logs the refusal; kept here, where the test expects it, off the test's output.
  const log = [];
  const note = (line) => log.push(line);
  const lib = await createLibopenmpt({ print: note, printErr: note });
  const stepper = new Stepper(lib, RATE);
  assert.equal(stepper.load(new Uint8Array([0x41, 0x4d, 0x46, 13, 1, 2, 3]), true, STEP), false);
  assert.equal(stepper.loaded, false);
  assert.ok(log.some((line) => line.includes('error loading file')), `logged: ${log.join(' | ')}`);
});
