// The page's side of the web host's sound output: an AudioContext at the card's rate, made
// and started only after the page's first click or key, with the module player's worklet;
// and the log of the steps it mixed, in which the show looks up what is heard now.

const LOG_SIZE = 512; // about 5 s of steps

export class Sound {
  constructor() {
    this.rate = 0;
    this.wanted = false; // the program has the output open
    this.gestured = false; // the page has had its first click or key
    this.context = null;
    this.node = null;
    this.queue = []; // messages for a worklet not made yet
    this.log = [];
    this.trimmed = false; // steps left out of the log's start
    this.started = null; // resolves once the sound plays
    this.startedResolve = null;
    this.running = false;
    this.onerror = (message) => console.error(message);
    this.onstart = null;
  }

  // The program opens the output at `rate` Hz, 16-bit stereo.
  open(rate, channels) {
    if (channels !== 2) return false;
    this.close();
    this.rate = rate;
    this.wanted = true;
    this.running = false;
    this.started = new Promise((resolve) => (this.startedResolve = resolve));
    // After the program's current run on the thread, by when it has opened the output it keeps.
    if (this.gestured) queueMicrotask(() => this.wanted && !this.context && this.start());
    return true;
  }

  close() {
    this.wanted = false;
    this.running = false;
    this.context?.close();
    this.context = this.node = null;
    this.queue = [];
    this.log = [];
    this.trimmed = false;
  }

  // Open, and no click or key has started the sound yet.
  waiting() {
    return this.wanted && !this.running;
  }

  // A click or key on the page: the first makes and starts the context; later ones try
  // again to start a context that the browser kept suspended.
  gesture() {
    this.gestured = true;
    if (this.wanted && !this.context) this.start();
    else if (this.context?.state === 'suspended') this.context.resume().catch(() => {});
  }

  async start() {
    const context = new AudioContext({ sampleRate: this.rate, latencyHint: 'interactive' });
    this.context = context;
    try {
      context.onstatechange = () => this.checkRunning();
      context.resume().catch(() => {});
      await context.audioWorklet.addModule('sound-worklet.js');
      if (this.context !== context) return; // closed meanwhile
      const node = new AudioWorkletNode(context, 'rux-module-player', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
      });
      await new Promise((resolve, reject) => {
        node.port.onmessage = (e) => {
          const msg = e.data;
          if (msg.type === 'ready') resolve();
          else if (msg.type === 'failed') reject(new Error(msg.reason));
          else if (msg.type === 'steps') this.noteSteps(msg.steps);
          else if (msg.type === 'refused') this.onerror('sound: libopenmpt refused the module');
        };
      });
      if (this.context !== context) return;
      node.connect(context.destination);
      this.node = node;
      for (const [msg, transfer] of this.queue) node.port.postMessage(msg, transfer);
      this.queue = [];
      this.checkRunning();
    } catch (error) {
      this.onerror(`sound: cannot start: ${error.message ?? error}`);
      this.begin(); // the show goes on without sound rather than waiting for ever
    }
  }

  checkRunning() {
    if (this.node && this.context?.state === 'running') this.begin();
  }

  begin() {
    if (this.running || !this.wanted) return;
    this.running = true;
    this.startedResolve();
    this.onstart?.();
  }

  post(msg, transfer = []) {
    if (this.node) this.node.port.postMessage(msg, transfer);
    else if (this.wanted) this.queue.push([msg, transfer]);
  }

  play(bytes, loop, step) {
    this.log = [];
    this.trimmed = false;
    this.post({ type: 'play', bytes, loop, step }, [bytes.buffer]);
  }

  stop() {
    this.log = [];
    this.trimmed = false;
    this.post({ type: 'stop' });
  }

  setGain(gain) {
    this.post({ type: 'gain', gain });
  }

  noteSteps(steps) {
    for (const s of steps) this.log.push(s);
    if (this.log.length > LOG_SIZE) {
      this.log.splice(0, this.log.length - LOG_SIZE);
      this.trimmed = true;
    }
  }

  // Where the song was at the end of the step heard now: the last step whose sound ended no
  // later than the context's time less its output latency.
  heard() {
    const c = this.context;
    if (!c || !this.log.length) return { pattern: 0, row: 0 };
    const now = (c.currentTime - (c.outputLatency || 0)) * c.sampleRate;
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
