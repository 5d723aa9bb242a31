// The page around the intro: it takes keys and clicks on the window from the moment it
// loads, fetches the data files into the program's folder, runs the program on the web
// host (the page object below is the host's other half) and shows how the show ended: the
// last frame and "play again", or the text screen of a fatal message.
import createRuxIntro from './ruxintro.js';
import { Screen } from './screen.js';
import { Sound } from './sound.js';
import { Engine } from './engine.js';

const canvas = document.getElementById('screen');
const prompt = document.getElementById('prompt');
const text = document.getElementById('text');
const again = document.getElementById('again');

// The modifiers as the keyboard table takes them (host/keymap.h).
const SHIFT = 1, CTRL = 2, ALT = 4, CAPS = 8, NUM = 16;

// Keys the browser keeps: reload, its developer tools, its own fullscreen, and shortcuts
// with Ctrl or the system key. They are neither given to the show nor held back.
function browserShortcut(e) {
  if (e.metaKey || ['F5', 'F11', 'F12'].includes(e.code)) return true;
  if (e.ctrlKey && e.shiftKey && ['KeyI', 'KeyJ', 'KeyC', 'KeyR'].includes(e.code)) return true;
  return e.ctrlKey && ['KeyR', 'KeyW', 'KeyT', 'KeyN', 'KeyQ', 'KeyL', 'Tab'].includes(e.code);
}

function modifiers(e) {
  return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) |
    (e.getModifierState?.('CapsLock') ? CAPS : 0) | (e.getModifierState?.('NumLock') ? NUM : 0);
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen?.();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}

// p-th percentile of `values` (0 when empty).
function percentile(values, p) {
  if (!values.length) return 0;
  const sorted = Float64Array.from(values).sort();
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// The text screen: what the program prints, on 80 x 25 cells; it shows once the program has
// gone back to text mode.
class TextScreen {
  constructor(element) {
    this.element = element;
    this.clear();
  }
  clear() {
    this.lines = [''];
    this.column = 0;
    this.render();
  }
  put(code) {
    const ch = String.fromCharCode(code);
    if (ch === '\n') {
      this.lines.push('');
      this.column = 0;
      if (this.lines.length > 25) this.lines.shift();
    } else if (ch === '\r') {
      this.column = 0;
    } else if (this.column < 80) {
      const i = this.lines.length - 1;
      const line = this.lines[i].padEnd(this.column);
      this.lines[i] = line.slice(0, this.column) + ch + line.slice(this.column + 1);
      ++this.column;
    }
    this.render();
  }
  render() {
    this.element.textContent = this.lines.join('\n');
  }
}

// What the page measures: the main thread's time per retrace (the program's work in the
// retrace and the drawing of its picture), and the retraces the program did not wait for.
class Stats {
  constructor() {
    this.work = [];
    this.draw = [];
    this.frame = new Map(); // retrace -> milliseconds
    this.missed = 0;
    this.missedAt = []; // milliseconds after the start
    this.last = -1;
    this.startedAt = 0;
  }
  shown(retrace, ms, counting) {
    if (counting) {
      if (this.last >= 0 && retrace > this.last + 1) {
        this.missed += retrace - this.last - 1;
        this.missedAt.push(Math.round(performance.now() - this.startedAt));
      }
      this.last = retrace;
      this.work.push(ms);
      this.frame.set(retrace, ms);
    }
  }
  drawn(retrace, ms) {
    this.draw.push(ms);
    if (this.frame.has(retrace)) this.frame.set(retrace, this.frame.get(retrace) + ms);
  }
  summary() {
    const frames = [...this.frame.values()];
    return {
      retraces: this.work.length,
      missed: this.missed,
      missedAt: this.missedAt,
      frameP95: percentile(frames, 95),
      workP95: percentile(this.work, 95),
      drawP95: percentile(this.draw, 95),
      seconds: this.startedAt ? (performance.now() - this.startedAt) / 1000 : 0,
    };
  }
}

// The program ends by unwinding its stack with emscripten's ExitStatus: its normal way out,
// not an error of the page.
function ignoreExit() {
  const isExit = (e) => e?.name === 'ExitStatus';
  window.addEventListener('error', (e) => isExit(e.error) && e.preventDefault());
  window.addEventListener('unhandledrejection', (e) => isExit(e.reason) && e.preventDefault());
}

function run() {
  ignoreExit();
  const screen = new Screen(canvas);
  const sound = new Sound();
  const engine = new Engine(sound); // the sound layer's page side
  const terminal = new TextScreen(text);
  const stats = new Stats();
  const keys = [];
  const state = { phase: 'loading', exitStatus: null };

  window.addEventListener('keydown', (e) => {
    if (browserShortcut(e)) return;
    e.preventDefault();
    // The key that starts the sound, and any before the sound plays, is not the show's.
    const start = !sound.running;
    sound.gesture();
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      if (!e.repeat) toggleFullscreen();
    } else if (!start) {
      keys.push({ code: e.code, modifiers: modifiers(e) });
    }
  });
  window.addEventListener('pointerdown', () => sound.gesture());
  window.addEventListener('dblclick', toggleFullscreen);

  sound.onstart = () => {
    stats.startedAt = performance.now();
    state.phase = 'playing';
  };

  let resumedAt = performance.now(); // when the program last got the thread back
  let workMs = 0; // its time on the thread since the last retrace's picture

  screen.ondraw = (ms) => stats.drawn(screen.frame, ms);

  // The host's other half, called by the program (platform/host/web).
  const page = {
    sleep(ms) {
      workMs += performance.now() - resumedAt;
      return new Promise((resolve) =>
        setTimeout(() => {
          resumedAt = performance.now();
          resolve();
        }, ms));
    },
    show(pixels, width, height, dac, retrace) {
      const now = performance.now();
      stats.shown(retrace, workMs + now - resumedAt, sound.running && sound.wanted);
      workMs = 0;
      resumedAt = now;
      screen.show(pixels, width, height, dac, retrace);
    },
    async waitForSound() {
      const begun = performance.now();
      state.phase = 'waiting';
      prompt.hidden = false;
      await sound.started;
      prompt.hidden = true;
      const waited = performance.now() - begun;
      resumedAt = performance.now();
      return waited;
    },
    textMode() {
      terminal.clear();
      canvas.hidden = true;
      text.hidden = false;
    },
    nextKey() {
      return keys.shift();
    },
    sound: {
      open: (rate, channels) => sound.open(rate, channels),
      close: () => sound.close(),
      waiting: () => sound.waiting(),
    },
    worklet: engine,
  };

  // For the page's tests and measurements.
  window.ruxintro = {
    state,
    heard: () => engine.lastHeard, // the place the program last asked for
    stats: () => stats.summary(),
    picture: () => Array.from(screen.lastPicture()),
    pictureRetrace: () => screen.frame,
  };

  const ended = (status) => {
    state.exitStatus = status;
    state.phase = 'ended';
    if (status === 0) again.hidden = false;
  };

  fetchData()
    .then((files) =>
      createRuxIntro({
        ruxPage: page,
        preRun: [
          (module) => {
            const out = (code) => terminal.put(code);
            module.FS.init(() => null, out, out);
            for (const [name, bytes] of files) module.FS.writeFile('/' + name, bytes);
          },
        ],
        onExit: ended,
        onAbort: (what) => {
          state.phase = 'failed';
          page.textMode();
          for (const ch of `RUXINTRO stopped: ${what}`) terminal.put(ch.charCodeAt(0));
        },
      }))
    .catch((error) => {
      state.phase = 'failed';
      page.textMode();
      for (const ch of `RUXINTRO cannot start: ${error.message ?? error}`)
        terminal.put(ch.charCodeAt(0));
    });
}

// The data files the site lists, fetched into memory; a file the site lacks is left out,
// and the program meets its absence as it would on disk.
async function fetchData() {
  const names = await (await fetch('data/files.json')).json();
  const files = await Promise.all(
    names.map(async (name) => {
      const response = await fetch(`data/${name}`);
      return response.ok ? [name, new Uint8Array(await response.arrayBuffer())] : null;
    }),
  );
  return files.filter(Boolean);
}

if (!window.ruxintroUnsupported) run();
