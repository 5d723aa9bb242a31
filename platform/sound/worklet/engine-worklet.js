// The browser's song engine in the audio worklet: a processor that plays the player's copy of
// the module through libopenmpt, one step of the player's routine at a time at the context's
// rate (the card's), and posts each step's place in the sound (the context frame at which
// its sound ends) with the pattern and row where it leaves the song.
import createLibopenmpt from './libopenmpt.worklet.js';
import { Stepper, applyGain } from './steps.js';

const libopenmpt = createLibopenmpt();

class ModulePlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.stepper = null;
    this.pending = null; // a play command that came before libopenmpt was ready
    this.playing = false;
    this.gain = 4096;
    this.left = new Float32Array(0);
    this.right = new Float32Array(0);
    this.used = 0; // frames of the current step already played
    this.port.onmessage = (e) => this.command(e.data);
    libopenmpt.then(
      (lib) => {
        this.stepper = new Stepper(lib, sampleRate);
        this.port.postMessage({ type: 'ready' });
        if (this.pending) this.command(this.pending);
      },
      (error) => this.port.postMessage({ type: 'failed', reason: String(error) }),
    );
  }

  command(msg) {
    if (msg.type === 'gain') {
      this.gain = msg.gain;
    } else if (msg.type === 'stop') {
      this.pending = null;
      this.playing = false;
      this.stepper?.unload();
    } else if (msg.type === 'play') {
      if (!this.stepper) {
        this.pending = msg;
        return;
      }
      this.pending = null;
      this.playing = this.stepper.load(msg.bytes, msg.loop, msg.step);
      this.left = this.right = new Float32Array(0);
      this.used = 0;
      if (!this.playing) this.port.postMessage({ type: 'refused' });
    }
  }

  process(inputs, outputs) {
    if (!this.playing) return true; // silence
    const [left, right] = outputs[0];
    const steps = [];
    for (let i = 0; i < left.length; ) {
      if (this.used === this.left.length) this.nextStep(currentFrame + i, steps);
      const n = Math.min(left.length - i, this.left.length - this.used);
      left.set(this.left.subarray(this.used, this.used + n), i);
      right.set(this.right.subarray(this.used, this.used + n), i);
      this.used += n;
      i += n;
    }
    if (steps.length) this.port.postMessage({ type: 'steps', steps });
    return true;
  }

  // Mixes the next step, whose first frame sounds at context frame `start`.
  nextStep(start, steps) {
    const { samples, pattern, row } = this.stepper.step();
    const frames = samples.length / 2;
    if (this.left.length !== frames) {
      this.left = new Float32Array(frames);
      this.right = new Float32Array(frames);
    }
    applyGain(samples, this.gain, this.left, this.right);
    this.used = 0;
    steps.push([start + frames, pattern, row]);
  }
}

registerProcessor('rux-engine', ModulePlayer);
