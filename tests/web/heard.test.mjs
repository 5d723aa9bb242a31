// The position the show reads in the browser: the step whose sound ended last before the
// context's time less its output latency, from the steps the worklet reported.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Sound } from '../../platform/host/web/site/sound.js';
import { Engine } from '../../platform/sound/worklet/engine.js';

// The engine's answer to the program, unpacked.
function asked(engine) {
  const p = engine.ask('heard');
  return { pattern: p >> 8, row: p & 0xff };
}

// A sound output whose context is at `time` seconds with `latency`, at 13000 Hz, and whose
// worklet reported `steps` ([end frame, pattern, row]).
function heardAt(time, latency, steps) {
  const sound = new Sound();
  const engine = new Engine(sound);
  sound.context = { currentTime: time, outputLatency: latency, sampleRate: 13000 };
  sound.onreport({ type: 'steps', steps });
  return asked(engine);
}

const steps = [[130, 0, 0], [260, 0, 1], [390, 1, 0], [520, 1, 1]];

test('the step heard is the last one ended by the output time less the latency', () => {
  const cases = [
    // [time, latency, pattern, row]
    [0, 0, 0, 0], // before the first step ended: the song's start
    [129 / 13000, 0, 0, 0],
    [260 / 13000, 0, 0, 1], // a step counts from the frame its sound ends
    [389 / 13000, 0, 0, 1],
    [400 / 13000, 0, 1, 0],
    [400 / 13000, 20 / 13000, 0, 1], // the latency holds the position back
    [400 / 13000, 400 / 13000, 0, 0],
    [10, 0, 1, 1], // after the last step reported
  ];
  for (const [time, latency, pattern, row] of cases)
    assert.deepEqual(heardAt(time, latency, steps), { pattern, row }, `at ${time * 13000} less ${latency * 13000}`);
});

test('without a context or steps the song is at its start', () => {
  assert.deepEqual(asked(new Engine(new Sound())), { pattern: 0, row: 0 });
  assert.deepEqual(heardAt(1, 0, []), { pattern: 0, row: 0 });
});

test('a log that lost its oldest steps answers with the oldest kept', () => {
  const many = Array.from({ length: 600 }, (_, i) => [130 * (i + 1), Math.floor(i / 64), i % 64]);
  const oldestKept = many[600 - 512];
  assert.deepEqual(heardAt(0, 0, many), { pattern: oldestKept[1], row: oldestKept[2] });
  assert.deepEqual(heardAt(1000, 0, many), { pattern: 9, row: 23 });
});

test('play and stop forget the steps of the song before', () => {
  const sound = new Sound();
  const engine = new Engine(sound);
  sound.context = { currentTime: 10, outputLatency: 0, sampleRate: 13000 };
  sound.onreport({ type: 'steps', steps });
  assert.deepEqual(asked(engine), { pattern: 1, row: 1 });
  engine.send('stop', new Uint8Array(0), 0, 0);
  assert.deepEqual(asked(engine), { pattern: 0, row: 0 });
  sound.onreport({ type: 'steps', steps });
  engine.send('play', new Uint8Array(4), 1, 0.01);
  assert.deepEqual(asked(engine), { pattern: 0, row: 0 });
});
