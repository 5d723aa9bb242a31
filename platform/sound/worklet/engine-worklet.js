// The song engine in the page's audio worklet: a processor that plays the player's copy of
// the module with the native build's engine (sound-engine.wasm, engine_module.cpp), one step
// of the player's routine at a time at the context's rate (the card's), and reports each
// step's place in the sound (the context frame at which it ends) with the pattern and row
// where it leaves the song. The page compiles the module and hands it over in the node's
// options (processorOptions.module).
import createSoundEngine from './sound-engine.js';
import * as message from './messages.js';

const { Type } = message;

// What the module's C++ library asks of its scope and a worklet's scope lacks: entropy for
// seeding libopenmpt's random generator (it draws on it for effects this show does not use)
// and a clock.
globalThis.crypto ??= {
  getRandomValues(bytes) {
    for (let i = 0; i < bytes.length; ++i) bytes[i] = Math.floor(Math.random() * 256);
    return bytes;
  },
};
globalThis.performance ??= { now: () => Date.now() };

class ModulePlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.module = options?.processorOptions?.module;
    this.engine = null;
    this.song = 0;
    this.playing = false;
    this.step = 0; // steps of the song mixed
    this.gains = []; // [step, gain] to come, in order
    this.left = new Float32Array(0);
    this.right = new Float32Array(0);
    this.used = 0; // frames of the current step already played
    this.held = []; // commands that came while no engine was up
    this.port.onmessage = (e) => (this.engine ? this.command(e.data) : this.held.push(e.data));
    this.start().then(
      () => this.port.postMessage(message.ready()),
      (error) => this.port.postMessage(message.failed(error?.message ?? error)),
    );
  }

  // A run of the engine's module, and the commands held until it is up.
  async start() {
    const module = this.module;
    if (!(module instanceof WebAssembly.Module)) throw new Error('no compiled sound engine was given');
    const quiet = () => {}; // libopenmpt's log: what it refuses is reported as refused
    this.engine = await createSoundEngine({
      print: quiet,
      printErr: quiet,
      onAbort: quiet,
      locateFile: (name) => name, // the module is given compiled: nothing is fetched
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
        return {};
      },
    });
    for (const msg of this.held.splice(0)) this.command(msg);
  }

  // The engine's run ended inside a call (libopenmpt threw, which ends a run without
  // exception catching): silence, the song refused, and a fresh run for what comes next.
  lost() {
    this.engine = null;
    this.playing = false;
    this.port.postMessage(message.refused(this.song));
    this.start().catch((error) => this.port.postMessage(message.failed(error?.message ?? error)));
  }

  command(msg) {
    try {
      this.obey(msg);
    } catch {
      this.lost();
    }
  }

  obey(msg) {
    if (msg.type === Type.GAIN) {
      this.gains.push([msg.step, msg.gain]);
    } else if (msg.type === Type.STOP) {
      this.playing = false;
      this.engine._rux_engine_stop();
    } else if (msg.type === Type.PLAY) {
      const e = this.engine;
      // Gains sent before the song are its gain from its start.
      for (const [, g] of this.gains.splice(0)) e._rux_engine_set_gain(g);
      const at = e._rux_engine_buffer(msg.bytes.length);
      e.HEAPU8.set(msg.bytes, at);
      this.song = msg.song;
      this.step = 0;
      this.playing = e._rux_engine_play(msg.loop ? 1 : 0, msg.stepSeconds) !== 0;
      this.left = this.right = new Float32Array(0);
      this.used = 0;
      if (!this.playing) this.port.postMessage(message.refused(msg.song));
    }
  }

  process(inputs, outputs) {
    if (!this.playing) return true; // silence
    const [left, right] = outputs[0];
    const mixed = [];
    for (let i = 0; i < left.length; ) {
      if (this.used === this.left.length) {
        try {
          this.nextStep(currentFrame + i, mixed);
        } catch {
          left.fill(0, i);
          right.fill(0, i);
          this.lost();
          return true;
        }
      }
      const n = Math.min(left.length - i, this.left.length - this.used);
      left.set(this.left.subarray(this.used, this.used + n), i);
      right.set(this.right.subarray(this.used, this.used + n), i);
      this.used += n;
      i += n;
    }
    if (mixed.length) this.port.postMessage(message.steps(this.song, Float64Array.from(mixed)));
    return true;
  }

  // Mixes the next step, whose first frame sounds at context frame `start`.
  nextStep(start, mixed) {
    const e = this.engine;
    while (this.gains.length && this.gains[0][0] <= this.step)
      e._rux_engine_set_gain(this.gains.shift()[1]);
    const frames = e._rux_engine_step(sampleRate);
    ++this.step;
    if (this.left.length !== frames) {
      this.left = new Float32Array(frames);
      this.right = new Float32Array(frames);
    }
    const at = e._rux_engine_samples() >> 1;
    const samples = e.HEAP16.subarray(at, at + 2 * frames);
    for (let i = 0; i < frames; ++i) {
      this.left[i] = samples[2 * i] / 32768;
      this.right[i] = samples[2 * i + 1] / 32768;
    }
    this.used = 0;
    mixed.push(start + frames, e._rux_engine_pattern(), e._rux_engine_row());
  }
}

registerProcessor('rux-engine', ModulePlayer);
