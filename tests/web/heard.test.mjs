// The page's half of the position the show reads: the frame heard is the context's time less
// its output latency, and the steps the worklet reported reach the program in order, those
// of its own song only, however many it takes at a time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { modules } from './harness.mjs';

// As the site's bundle is made of them, side by side.
const { Sound } = await import(path.join(modules, 'sound.js'));
const { Engine } = await import(path.join(modules, 'engine.js'));
const message = await import(path.join(modules, 'messages.js'));

test('the frame heard is the context time less its output latency', () => {
  const sound = new Sound();
  const engine = new Engine(sound);
  assert.equal(engine.heardFrame(), 0); // no context yet
  for (const [time, latency, frame] of [[1, 0, 13000], [1, 0.02, 12740], [0.01, 0.02, -130]]) {
    sound.context = { currentTime: time, outputLatency: latency, sampleRate: 13000 };
    assert.ok(Math.abs(engine.heardFrame() - frame) < 1e-6, `${time} less ${latency}`);
  }
});

test('the program takes its song\'s steps in order, as many as it has room for', () => {
  const sound = new Sound();
  const engine = new Engine(sound);
  const triples = (...steps) => Float64Array.from(steps.flat());
  sound.onreport(message.steps(1, triples([130, 0, 0])));
  sound.onreport(message.steps(2, triples([130, 0, 0], [260, 0, 1])));
  sound.onreport(message.steps(2, triples([390, 1, 0])));
  const room = new Float64Array(6); // two steps
  assert.equal(engine.takeSteps(2, room), 2);
  assert.deepEqual(Array.from(room), [130, 0, 0, 260, 0, 1]);
  assert.equal(engine.takeSteps(2, room), 1);
  assert.deepEqual(Array.from(room.subarray(0, 3)), [390, 1, 0]);
  assert.equal(engine.takeSteps(2, room), 0);
});

test('a play or a stop forgets the steps reported before it', () => {
  const sound = new Sound();
  const engine = new Engine(sound);
  for (const command of [() => engine.stop(), () => engine.play(3, new Uint8Array(4), true, 0.01)]) {
    sound.onreport(message.steps(3, Float64Array.from([130, 5, 5])));
    command();
    assert.equal(engine.takeSteps(3, new Float64Array(3)), 0);
  }
});
