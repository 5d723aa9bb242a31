// The page's side of the browser's song engine (engine_worklet.cpp): it hands the worklet
// the program's commands and keeps the log of the steps the worklet mixed, in which the show
// looks up where the song heard now is. The web host carries its calls (page.worklet).

const LOG_SIZE = 512; // about 5 s of steps

export class Engine {
  // `sound` is the page's sound output (the web host's sound.js).
  constructor(sound) {
    this.sound = sound;
    this.log = [];
    this.trimmed = false; // steps left out of the log's start
    this.lastHeard = { pattern: 0, row: 0 };
    sound.onreport = (msg) => this.report(msg);
  }

  report(msg) {
    if (msg.type === 'steps') this.noteSteps(msg.steps);
    else if (msg.type === 'refused') this.sound.onerror('sound: libopenmpt refused the module');
  }

  // A command of the program: play (the module's bytes, loop, the step's seconds), stop, gain.
  send(command, bytes, a, b) {
    if (command === 'play') {
      this.forget();
      this.sound.post({ type: 'play', bytes, loop: a !== 0, step: b }, [bytes.buffer]);
    } else if (command === 'stop') {
      this.forget();
      this.sound.post({ type: 'stop' });
    } else if (command === 'gain') {
      this.sound.post({ type: 'gain', gain: a });
    }
  }

  // The program's question: 'heard', the place heard now packed as pattern x 256 + row.
  ask(question) {
    if (question !== 'heard') return 0;
    this.lastHeard = this.heard();
    return this.lastHeard.pattern * 256 + this.lastHeard.row;
  }

  forget() {
    this.log = [];
    this.trimmed = false;
  }

  noteSteps(steps) {
    for (const s of steps) this.log.push(s);
    if (this.log.length > LOG_SIZE) {
      this.log.splice(0, this.log.length - LOG_SIZE);
      this.trimmed = true;
    }
  }

  // Where the song was at the end of the step heard now: the last step whose sound ended no
  // later than the frame of the context heard now.
  heard() {
    if (!this.sound.context || !this.log.length) return { pattern: 0, row: 0 };
    const now = this.sound.heardFrame();
    for (let i = this.log.length - 1; i >= 0; --i) {
      const [end, pattern, row] = this.log[i];
      if (end <= now) return { pattern, row };
    }
    // Before the oldest step kept, that step is the best there is; before the first, the
    // song's start.
    if (this.trimmed) return { pattern: this.log[0][1], row: this.log[0][2] };
    return { pattern: 0, row: 0 };
  }
}
