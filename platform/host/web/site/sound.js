// The page's side of the web host's sound output: an AudioContext at the card's rate with the
// sound layer's audio worklet in it. Both are made as soon as the program opens the output,
// before any click or key, so that the start waits for nothing but the browser's resume; the
// worklet hears none of the program's messages until the page's first click or key. A
// program that ends and a new one that opens the output at the same rate keep the context
// and the worklet, so a second show needs no second gesture. What the worklet makes and
// reports is the sound layer's business: the output carries its messages and tells the
// frame of the context being heard now.
import { Type } from './messages.js';

export class Sound {
  // `script` and `processor` name the worklet's script and its processor; `options` is a
  // promise of the processor's options (the sound layer's compiled engine).
  constructor({ script = 'engine-worklet.js', processor = 'rux-engine', options = {} } = {}) {
    this.script = script;
    this.processor = processor;
    this.options = options;
    this.rate = 0;
    this.wanted = false; // the program has the output open
    this.gestured = false; // the page has had its first click or key
    this.context = null;
    this.node = null;
    this.ready = null; // resolves once the worklet is made, or could not be
    this.queue = []; // messages held until the sound plays
    this.started = null; // resolves once the sound plays
    this.startedResolve = null;
    this.running = false;
    this.onerror = (message) => console.error(message); // the page's, once it is up
    this.onstart = null;
    this.onreport = null;
  }

  // The program opens the output at `rate` Hz, 16-bit stereo.
  open(rate, channels) {
    if (channels !== 2) return false;
    this.close();
    if (this.context && this.rate !== rate) this.drop();
    this.rate = rate;
    this.wanted = true;
    this.started = new Promise((resolve) => (this.startedResolve = resolve));
    if (!this.context) this.ready = this.prepare();
    // After the program's current run on the thread, by when it has sent what it plays.
    if (this.gestured) this.ready.then(() => this.resume());
    return true;
  }

  // The program closes the output: the worklet stops, the context stays for the next one.
  close() {
    if (this.wanted && this.node) this.node.port.postMessage({ type: 'stop' });
    this.wanted = false;
    this.running = false;
    this.queue = [];
  }

  drop() {
    this.context?.close().catch(() => {});
    this.context = this.node = null;
  }

  // Open, and the sound does not play yet.
  waiting() {
    return this.wanted && !this.running;
  }

  // Makes the context and the worklet; a context the browser will not run before a gesture
  // is made all the same and started by the gesture.
  async prepare() {
    let context;
    try {
      context = new AudioContext({ sampleRate: this.rate, latencyHint: 'interactive' });
      this.context = context;
      context.onstatechange = () => this.checkRunning();
      const [processorOptions] = await Promise.all([
        this.options, context.audioWorklet.addModule(this.script)]);
      const node = new AudioWorkletNode(context, this.processor, {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
        processorOptions,
      });
      await new Promise((resolve, reject) => {
        node.onprocessorerror = () => reject(new Error('the sound worklet stopped'));
        node.port.onmessage = (e) => {
          const msg = e.data;
          if (msg.type === Type.READY) resolve();
          else if (msg.type === Type.FAILED) reject(new Error(msg.reason));
          else this.onreport?.(msg);
        };
      });
      if (this.context !== context) return;
      node.connect(context.destination);
      this.node = node;
    } catch (error) {
      this.onerror(`the sound engine did not load: ${error.message ?? error}`);
      if (this.context === context) this.drop();
    }
  }

  // A click or key on the page: it lets the sound start, and tries again to start a
  // context that the browser kept suspended.
  gesture() {
    this.gestured = true;
    if (this.context?.state === 'suspended') this.context.resume().catch(() => {});
    if (this.wanted && this.ready) this.ready.then(() => this.resume());
  }

  resume() {
    if (!this.wanted || this.running) return;
    if (!this.context) return this.begin(); // the show goes on without sound
    if (this.context.state !== 'running') this.context.resume().catch(() => {});
    this.checkRunning();
  }

  checkRunning() {
    if (this.gestured && this.node && this.context?.state === 'running') this.begin();
  }

  begin() {
    if (this.running || !this.wanted) return;
    this.running = true;
    for (const [msg, transfer] of this.queue) this.node?.port.postMessage(msg, transfer);
    this.queue = [];
    this.startedResolve();
    this.onstart?.();
  }

  // Sends `msg` to the worklet, or keeps it until the sound plays.
  post(msg, transfer = []) {
    if (this.running) this.node?.port.postMessage(msg, transfer);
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
