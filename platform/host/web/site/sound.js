// The page's side of the web host's sound output: an AudioContext at the card's rate, made
// and started only after the page's first click or key, with the sound layer's audio
// worklet in it. What the worklet makes and reports is the sound layer's business: the
// output carries its messages and tells the frame of the context being heard now.

export class Sound {
  // `worklet` names the worklet's script and its processor, and `onreport` takes every
  // message the worklet sends besides 'ready' and 'failed'.
  constructor({ script = 'engine-worklet.js', processor = 'rux-engine' } = {}) {
    this.script = script;
    this.processor = processor;
    this.rate = 0;
    this.wanted = false; // the program has the output open
    this.gestured = false; // the page has had its first click or key
    this.context = null;
    this.node = null;
    this.queue = []; // messages for a worklet not made yet
    this.started = null; // resolves once the sound plays
    this.startedResolve = null;
    this.running = false;
    this.onerror = (message) => console.error(message);
    this.onstart = null;
    this.onreport = null;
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
      await context.audioWorklet.addModule(this.script);
      if (this.context !== context) return; // closed meanwhile
      const node = new AudioWorkletNode(context, this.processor, {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
      });
      await new Promise((resolve, reject) => {
        node.port.onmessage = (e) => {
          const msg = e.data;
          if (msg.type === 'ready') resolve();
          else if (msg.type === 'failed') reject(new Error(msg.reason));
          else this.onreport?.(msg);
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

  // Sends `msg` to the worklet, or keeps it until the worklet is made.
  post(msg, transfer = []) {
    if (this.node) this.node.port.postMessage(msg, transfer);
    else if (this.wanted) this.queue.push([msg, transfer]);
  }

  // The frame of the context being heard now: its time less its output latency; 0 without
  // a context.
  heardFrame() {
    const c = this.context;
    if (!c) return 0;
    return (c.currentTime - (c.outputLatency || 0)) * c.sampleRate;
  }
}
