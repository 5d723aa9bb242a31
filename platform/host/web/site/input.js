// What the page does with a key and with a tap while the show runs. The show takes the
// keys it uses, any key without Ctrl, Alt or the system key except F1-F12 and Tab; Alt+Enter
// is full screen; every other key is the browser's (its shortcuts, search, zoom, reload, and
// Tab, which moves the focus to the full-screen button).

const F_KEY = /^F([1-9]|1[0-2])$/;

// 'show', 'fullscreen' or 'browser' for a keydown event.
export function keyAction(e) {
  if (e.ctrlKey || e.metaKey || F_KEY.test(e.code) || e.code === 'Tab') return 'browser';
  if (e.altKey) return e.code === 'Enter' || e.code === 'NumpadEnter' ? 'fullscreen' : 'browser';
  return 'show';
}

// Single and double taps: a tap counts as single `delay` ms after it unless a second one
// follows, and two taps within `delay` ms are a double tap. A tap that was taken for
// something else (the one that starts the sound) is never single, but may begin a double.
export class Taps {
  constructor({ single, double, delay = 300, now = () => performance.now() } = {}) {
    this.single = single;
    this.double = double;
    this.delay = delay;
    this.now = now;
    this.timer = null;
    this.last = -Infinity;
  }

  tap({ counts = true } = {}) {
    const t = this.now();
    if (t - this.last < this.delay) {
      this.cancel();
      this.last = -Infinity;
      this.double();
      return;
    }
    this.last = t;
    if (counts)
      this.timer = setTimeout(() => {
        this.timer = null;
        this.single();
      }, this.delay);
  }

  cancel() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
