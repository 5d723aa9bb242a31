// The module player's steps, on libopenmpt built for worklets: the player's copy of the
// module rendered one call of the player's routine at a time, at the card's rate, in 16-bit
// stereo as the native mixer takes it, and the song's place at the end of each step. The
// sound worklet plays through it; the node tests step it beside the native player.

// The render parameters stay libopenmpt's defaults, as the native player leaves them.

// The ASCII string `text` as a C string on libopenmpt's stack (the caller saves and restores
// the stack). By hand: a worklet's scope has no TextEncoder.
function cString(lib, text) {
  const at = lib.stackAlloc(text.length + 1);
  for (let i = 0; i < text.length; ++i) lib.HEAPU8[at + i] = text.charCodeAt(i);
  lib.HEAPU8[at + text.length] = 0;
  return at;
}

export class Stepper {
  // `lib` is the instantiated libopenmpt, `rate` the card's rate in Hz.
  constructor(lib, rate) {
    this.lib = lib;
    this.rate = rate;
    this.module = 0;
    this.buffer = 0;
    this.capacity = 0;
  }

  // Opens the player's copy `bytes`, looping back to pattern 0 after the last when `loop`,
  // each step `stepSeconds` long. False when libopenmpt refuses it.
  load(bytes, loop, stepSeconds) {
    this.unload();
    const lib = this.lib;
    const file = lib._malloc(bytes.length);
    lib.HEAPU8.set(bytes, file);
    this.module = lib._openmpt_module_create_from_memory(file, bytes.length, 0, 0, 0);
    lib._free(file);
    if (!this.module) return false;
    const stack = lib.stackSave();
    // No dither: the same module renders the same sound on every run, as natively.
    lib._openmpt_module_ctl_set(this.module, cString(lib, 'dither'), cString(lib, '0'));
    lib.stackRestore(stack);
    lib._openmpt_module_set_repeat_count(this.module, loop ? -1 : 0);
    this.stepSeconds = stepSeconds;
    this.carry = 0;
    return true;
  }

  unload() {
    if (this.module) this.lib._openmpt_module_destroy(this.module);
    this.module = 0;
  }

  get loaded() {
    return this.module !== 0;
  }

  // Renders the next step: its frames as interleaved 16-bit stereo (silence once a song
  // that does not loop has ended), and the pattern and row where it leaves the song.
  step() {
    const exact = this.carry + this.stepSeconds * this.rate;
    const frames = Math.floor(exact);
    this.carry = exact - frames;
    const lib = this.lib;
    if (frames > this.capacity) {
      if (this.buffer) lib._free(this.buffer);
      this.capacity = frames;
      this.buffer = lib._malloc(frames * 4);
    }
    let done = 0;
    while (done < frames) {
      const n = lib._openmpt_module_read_interleaved_stereo(
        this.module, this.rate, frames - done, this.buffer + done * 4);
      if (n === 0) break; // the song has ended
      done += n;
    }
    const samples = new Int16Array(frames * 2);
    samples.set(lib.HEAP16.subarray(this.buffer >> 1, (this.buffer >> 1) + done * 2));
    return {
      samples,
      pattern: lib._openmpt_module_get_current_order(this.module),
      row: lib._openmpt_module_get_current_row(this.module),
    };
  }
}

// A step's samples at `gain` out of 4096 (the master volume times the channel device's
// volume), truncated as the native mixer does, into float channels from `offset` on.
export function applyGain(samples, gain, left, right, offset = 0) {
  for (let i = 0, n = samples.length / 2; i < n; ++i) {
    left[offset + i] = Math.trunc((samples[2 * i] * gain) / 4096) / 32768;
    right[offset + i] = Math.trunc((samples[2 * i + 1] * gain) / 4096) / 32768;
  }
}
