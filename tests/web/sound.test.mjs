// The page's sound is the native build's, sample for sample: the sound worklet, rendered
// offline in Chromium with the site's own scripts and engine, plays the player's copy of the
// show's module; from the song's first frame on, its first 30 s equal what `ruxrender --wav`
// mixes, once as the show plays and once faded out by a key, whose gains the worklet is sent
// by message with the steps they start at.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, modules, nativeBuild, serve, site } from './harness.mjs';

const RATE = 13000;
const STEP = 11931 / 1193182;
const SECONDS = 30;
const KEY_AT = 700; // the key test that takes the key in the faded run

// The samples of a 16-bit stereo WAV that ruxrender wrote (its data chunk follows a plain
// 44-byte header).
function wavSamples(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.toString('ascii', 36, 40), 'data', `${file}: no plain WAV header`);
  assert.equal(bytes.readUInt32LE(24), RATE, `${file}: not at ${RATE} Hz`);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length));
}

// The first frame that is not silence.
const firstSound = (samples) => samples.findIndex((v) => v !== 0) >> 1;

// The worklet in an OfflineAudioContext: plays `copy`, with `gains` ([step, gain]) sent
// after the play; resolves to its output as 16-bit samples, interleaved, from the song's first
// frame (where the worklet's first step began).
async function renderInWorklet(page, copy, gains, frames) {
  return page.evaluate(async (messages, copy, gains, frames, rate, step) => {
    // The messages' module, which the site has only inside its bundles.
    const message = await import(URL.createObjectURL(new Blob([messages], { type: 'text/javascript' })));
    const context = new OfflineAudioContext({ numberOfChannels: 2, length: frames, sampleRate: rate });
    const module = await WebAssembly.compileStreaming(fetch('sound-engine.wasm'));
    await context.audioWorklet.addModule('engine-worklet.js');
    const node = new AudioWorkletNode(context, 'rux-engine', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2], processorOptions: { module },
    });
    let songStart = null;
    await new Promise((resolve, reject) => {
      node.port.onmessage = ({ data }) => {
        if (data.type === message.Type.READY) resolve();
        else if (data.type === message.Type.FAILED) reject(new Error(data.reason));
        else if (data.type === message.Type.STEPS && songStart === null)
          songStart = data.steps[0] - Math.floor(step * rate); // the first step's frames
      };
    });
    node.connect(context.destination);
    node.port.postMessage(message.play(1, new Uint8Array(copy), true, step));
    for (const [from, gain] of gains) node.port.postMessage(message.gain(gain, from));
    // An offline context renders without a pause for the worklet's messages: it stops after
    // the first quantum until the worklet has played the song and taken the gains.
    context.suspend(128 / rate).then(async () => {
      while (songStart === null) await new Promise((resolve) => setTimeout(resolve, 10));
      await new Promise((resolve) => setTimeout(resolve, 100));
      context.resume();
    });
    const buffer = await context.startRendering();
    if (songStart === null) throw new Error('the worklet reported no step');
    const [left, right] = [buffer.getChannelData(0), buffer.getChannelData(1)];
    const out = [];
    for (let i = songStart; i < frames; ++i) out.push(Math.round(left[i] * 32768), Math.round(right[i] * 32768));
    return out;
  }, readFileSync(path.join(modules, 'messages.js'), 'utf8'), Array.from(copy), gains, frames, RATE, STEP);
}

// The gains of the faded mix, step by step: for each step the gain out of 4096 that turns
// the full mix's samples into the faded one's (the master volume, 0-64, times the channel
// device's 64), sent only where it changes.
function gainsOf(full, faded, stepFrames) {
  const gains = [];
  let at = 0, gain = 4096;
  for (const [i, frames] of stepFrames.entries()) {
    const n = 2 * frames;
    const fits = (g) => {
      for (let k = at; k < at + n && k < faded.length; ++k)
        if (Math.trunc((full[k] * g) / 4096) !== faded[k]) return false;
      return true;
    };
    if (!fits(gain)) {
      const found = Array.from({ length: 65 }, (_, v) => v * 64).reverse().find(fits);
      assert.ok(found !== undefined, `step ${i}: no gain makes the faded mix`);
      gain = found;
      gains.push([i, gain]);
    }
    at += n;
  }
  return gains;
}

describe('the page\'s sound against the native mix', { timeout: 180_000 }, () => {
  let scratch, browser, server, page, copy, stepFrames;

  before(async () => {
    scratch = mkdtempSync(path.join(os.tmpdir(), 'ruxintro-sound-'));
    const data = path.join(nativeBuild, 'data');
    const ruxrender = path.join(nativeBuild, 'tools/ruxrender/ruxrender');
    const retraces = String(Math.ceil((SECONDS + 4) * 70.086));
    execFileSync(ruxrender, ['--data', data, '--stop-after', retraces, '--wav', path.join(scratch, 'show.wav')]);
    execFileSync(ruxrender, ['--data', data, '--stop-after', retraces, '--key-at', String(KEY_AT),
      '--wav', path.join(scratch, 'faded.wav')]);
    execFileSync(path.join(nativeBuild, 'tests/web/rux_steps'), [
      path.join(data, 'ruxintro.amf'), path.join(scratch, 'copy.amf'), path.join(scratch, 'steps.txt'),
      String(SECONDS + 1), String(RATE)]);
    copy = readFileSync(path.join(scratch, 'copy.amf'));
    stepFrames = readFileSync(path.join(scratch, 'steps.txt'), 'utf8').trim().split('\n')
      .map((l) => Number(l.split(' ')[0]));
    browser = await launch();
    server = await serve(site);
    page = await browser.newPage();
    await page.goto(`${server.url}notices.html`); // the site's origin, for its scripts
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  // Where the song starts in the native mix: the worklet's first sound falls as far into its
  // song as the native mix's into its own. `lead` frames into `native`, `mine` equals it for
  // 30 s.
  function compare(native, mine, lead) {
    const length = 2 * SECONDS * RATE;
    assert.ok(native.length >= 2 * lead + length && mine.length >= length, 'shorter than 30 s');
    for (let i = 0; i < length; ++i)
      if (mine[i] !== native[2 * lead + i])
        assert.fail(`frame ${i >> 1} of the song, channel ${i & 1}: ${mine[i]}, natively ${native[2 * lead + i]}`);
  }

  let lead; // frames of the native mix before its song's first

  test('as the show plays', async (t) => {
    const native = wavSamples(path.join(scratch, 'show.wav'));
    const mine = await renderInWorklet(page, copy, [], (SECONDS + 2) * RATE);
    lead = firstSound(native) - firstSound(mine);
    assert.ok(firstSound(mine) >= 0 && lead >= 0, `the song starts ${lead} frames into the native mix`);
    compare(native, mine, lead);
    t.diagnostic(`equal for ${SECONDS} s from the song's first frame, ${lead} frames into the native mix`);
  });

  test('faded out by a key, the gains sent with their steps', async (t) => {
    assert.ok(lead !== undefined, 'the first test found no start');
    const native = wavSamples(path.join(scratch, 'show.wav'));
    const faded = wavSamples(path.join(scratch, 'faded.wav'));
    // The faded run's mix ends with the show; silence after it.
    const padded = new Int16Array(2 * lead + 2 * SECONDS * RATE);
    padded.set(faded.subarray(0, Math.min(faded.length, padded.length)));
    const gains = gainsOf(native.subarray(2 * lead), padded.subarray(2 * lead), stepFrames);
    // The fade: the master volume stepped down to silence, within the 30 s compared.
    assert.ok(gains.length >= 60 && gains.at(-1)[1] === 0, JSON.stringify(gains.slice(0, 5)));
    const mine = await renderInWorklet(page, copy, gains, (SECONDS + 2) * RATE);
    compare(padded, mine, lead);
    t.diagnostic(`${gains.length} gain changes, from step ${gains[0][0]} to step ${gains.at(-1)[0]}`);
  });
});
