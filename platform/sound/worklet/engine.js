// The page's side of the browser's song engine (engine_worklet.cpp): it hands the worklet
// the program's commands as their messages (messages.js) and keeps the steps the worklet
// reported until the program takes them into its log. The web host carries its calls
// (page.worklet).
import * as message from './messages.js';

const { Type } = message;

export class Engine {
  // `sound` is the page's sound output (the web host's sound.js).
  constructor(sound) {
    this.sound = sound;
    this.reported = []; // [song, Float64Array of steps, how many of them were taken]
    this.lastHeard = { pattern: 0, row: 0 }; // where the program last found the song heard
    sound.onreport = (msg) => this.report(msg);
  }

  report(msg) {
    if (msg.type === Type.STEPS) this.reported.push([msg.song, msg.steps, 0]);
    else if (msg.type === Type.REFUSED) this.sound.onerror('sound: libopenmpt refused the module');
  }

  play(song, bytes, loop, stepSeconds) {
    this.reported = [];
    this.sound.post(message.play(song, bytes, loop, stepSeconds), [bytes.buffer]);
  }

  stop() {
    this.reported = [];
    this.sound.post(message.stop());
  }

  setGain(gain, step) {
    this.sound.post(message.gain(gain, step));
  }

  // Copies into `out` (three numbers a step) the steps of song `song` reported, as many as
  // fit; the number of steps given. Steps of other songs are dropped.
  takeSteps(song, out) {
    let given = 0;
    while (this.reported.length && given * 3 < out.length) {
      const entry = this.reported[0];
      const [from, list] = entry;
      if (from !== song) {
        this.reported.shift();
        continue;
      }
      const n = Math.min(list.length - entry[2], out.length - given * 3);
      out.set(list.subarray(entry[2], entry[2] + n), given * 3);
      entry[2] += n;
      given += n / 3;
      if (entry[2] === list.length) this.reported.shift();
    }
    return given;
  }

  heardPlace(pattern, row) {
    this.lastHeard = { pattern, row };
  }

  // The frame of the page's sound heard now.
  heardFrame() {
    return this.sound.context ? this.sound.heardFrame() : 0;
  }
}
