// The page around the intro: it loads the program, the sound code and the data files with a
// count of their bytes, prepares the sound, and shows the start prompt only when the start
// can be immediate. It runs the program on the web host (the page object below is the
// host's other half), takes the show's keys and taps while it runs, and shows how the show
// ended: "play again" (a fresh program, the same sound) and the notices, or the text screen
// of a fatal message.
import { Screen } from './screen.js';
import { Sound } from './sound.js';
import { Engine } from './engine.js';
import { Spoken } from './spoken.js';
import { Taps, keyAction } from './input.js';
import { keepTheRest, load, useServiceWorker } from './loader.js';
import { LoadingScreen } from './loading.js';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const prompt = $('prompt');
const text = $('text');
const end = $('end');
const again = $('again');
const fullscreenButton = $('fullscreen');

// The modifiers as the keyboard table takes them (host/keymap.h); the show never gets Ctrl,
// Alt or the system key, which are the browser's.
const SHIFT = 1, CAPS = 8, NUM = 16;
const TOUCH = window.matchMedia?.('(pointer: coarse)').matches ?? false;
const TAP_MS = 300; // a second tap within this is a double tap
const BUTTON_MS = 2000; // the full-screen button hides when the pointer has rested this long

function modifiers(e) {
  return (e.shiftKey ? SHIFT : 0) | (e.getModifierState?.('CapsLock') ? CAPS : 0) |
    (e.getModifierState?.('NumLock') ? NUM : 0);
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen?.().catch(() => {});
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
  // The page's own message, wrapped at spaces to the screen's 80 columns.
  write(message) {
    const lines = [''];
    for (const word of message.split(' ')) {
      const last = lines[lines.length - 1];
      if (last && last.length + 1 + word.length > 80) lines.push(word);
      else lines[lines.length - 1] = last ? `${last} ${word}` : word;
    }
    for (const ch of lines.join('\n')) this.put(ch.charCodeAt(0));
  }
  render() {
    this.element.textContent = this.lines.join('\n');
  }
}

// What the page measures of a show: the main thread's time per retrace (the program's work
// in the retrace and the drawing of its picture), and the retraces the program did not
// wait for.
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

// The full-screen button: shown while the pointer moves or while Tab has it, unseen once the
// pointer has rested (but still in the Tab order); never where the browser has no full
// screen for the page.
function fullscreenControl() {
  if (!document.fullscreenEnabled) return;
  fullscreenButton.hidden = false;
  let timer = null;
  const wake = () => {
    fullscreenButton.classList.remove('resting');
    clearTimeout(timer);
    timer = setTimeout(() => fullscreenButton.classList.add('resting'), BUTTON_MS);
  };
  window.addEventListener('pointermove', wake);
  window.addEventListener('pointerdown', wake);
  fullscreenButton.addEventListener('click', toggleFullscreen);
  wake();
}

async function main() {
  ignoreExit();
  const state = { phase: 'loading', exitStatus: null, shows: 0 };
  // A new version of the site that takes over before the show has started is shown at once
  // (it may take over while the page registers its worker).
  const hadWorker = Boolean(navigator.serviceWorker?.controller);
  navigator.serviceWorker?.addEventListener('controllerchange', () => {
    if (hadWorker && ['loading', 'waiting'].includes(state.phase)) location.reload();
  });
  // The loads do not wait for the worker: the page's links have started them already.
  const controlled = useServiceWorker();
  const loading = new LoadingScreen($('loading'));
  const screen = new Screen(canvas);
  // The worklet's engine, compiled as the page loads, goes to the worklet once it is.
  let engineLoaded;
  const sound = new Sound({
    options: new Promise((resolve) => (engineLoaded = resolve)).then((module) => ({ module })),
  });
  const engine = new Engine(sound); // the sound layer's page side
  const terminal = new TextScreen(text);
  const live = $('spoken');
  const timing = { keyAt: null, firstStepAt: null, promptAt: null, loadedAt: null };
  let show = null; // the keys and measures of the show running now
  let spoken = new Spoken({}, () => {});

  const report = sound.onreport;
  sound.onreport = (msg) => {
    if (msg.type === 'steps' && timing.keyAt !== null && timing.firstStepAt === null)
      timing.firstStepAt = performance.now();
    report(msg);
  };
  sound.onstart = () => {
    show.stats.startedAt = performance.now();
    state.phase = 'playing';
  };

  // The key that started the show running now (at the prompt or on "play again"), until it is
  // let go: its repeats are not the show's, the next fresh key is.
  let held = null;
  // The click, key or tap that starts the sound; false when the sound was not waiting.
  // Keys and taps from then on are the show's, before its sound has started too.
  const start = (code = null) => {
    if (state.phase !== 'waiting') return false;
    timing.keyAt = performance.now();
    held = code;
    state.phase = 'starting';
    sound.gesture();
    return true;
  };
  const running = () => ['starting', 'playing'].includes(state.phase);
  const give = (key) => {
    show.keys.push(key);
    show.given += 1;
    show.givenAt = performance.now();
  };
  const endKey = () => running() && give({ code: 'Space', modifiers: 0 });
  const taps = new Taps({ single: endKey, double: toggleFullscreen, delay: TAP_MS });

  window.addEventListener('keydown', (e) => {
    // After the end the keys are the buttons'; one that takes "play again" is held.
    if (state.phase === 'ended') {
      if (!e.repeat) held = e.code;
      return;
    }
    if (!['loading', 'waiting', 'starting', 'playing'].includes(state.phase)) return;
    const action = keyAction(e);
    if (action === 'browser') return;
    // Enter and Space on a focused button are the button's.
    if (['Enter', 'NumpadEnter', 'Space'].includes(e.code) && e.target.closest?.('button')) return;
    e.preventDefault();
    if (e.repeat && e.code === held) return;
    if (action === 'fullscreen') {
      if (!e.repeat) toggleFullscreen();
    } else if (!start(e.code) && running()) {
      give({ code: e.code, modifiers: modifiers(e) });
    }
  });
  window.addEventListener('keyup', (e) => {
    if (e.code === held) held = null;
  });
  // A tap or click: a touch that moved on the screen is none.
  window.addEventListener('click', (e) => {
    if (e.button !== 0 || e.target.closest('button, a')) return;
    if (!['waiting', 'starting', 'playing'].includes(state.phase)) return;
    taps.tap({ counts: !start() });
  });
  fullscreenControl();

  let resumedAt = performance.now(); // when the program last got the thread back
  let workMs = 0; // its time on the thread since the last retrace's picture
  screen.ondraw = (ms) => show?.stats.drawn(screen.frame, ms);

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
      show.stats.shown(retrace, workMs + now - resumedAt, sound.running && sound.wanted);
      workMs = 0;
      resumedAt = now;
      screen.show(pixels, width, height, dac, retrace);
      // What the first frame prints is said once the show has started.
      if (sound.running) spoken.retrace();
    },
    async waitForSound() {
      const begun = performance.now();
      await sound.ready;
      // A page that cannot play the sound has said so, and the show does not start silent.
      if (state.phase === 'failed') return new Promise(() => {});
      if (!sound.running) {
        state.phase = 'waiting';
        loading.hide();
        prompt.hidden = false;
        timing.promptAt ??= performance.now();
        await sound.started;
        prompt.hidden = true;
      }
      resumedAt = performance.now();
      return performance.now() - begun;
    },
    // The text screen takes the canvas's place, and the loading screen's and prompt's.
    textMode() {
      loading.hide();
      prompt.hidden = true;
      terminal.clear();
      canvas.hidden = true;
      text.hidden = false;
    },
    nextKey() {
      return show.keys.shift();
    },
    say: (words) => spoken.say(words),
    credit: (file) => spoken.credit(file),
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
    timing,
    heard: () => engine.lastHeard, // the place the program last asked for
    stats: () => show?.stats.summary(),
    keys: () => show?.given ?? 0, // keys and taps given to the show running now
    keyAt: () => show?.givenAt ?? null, // when it was given the last
    context: () => sound.context,
    worklet: () => sound.node,
    picture: () => Array.from(screen.lastPicture()),
    pictureRetrace: () => screen.frame,
  };

  // A failure: its words on the text screen, and said at once by a screen reader.
  const fail = (message) => {
    state.phase = 'failed';
    page.textMode();
    terminal.write(message);
    $('alert').textContent = message;
  };
  const cannotStart = (error) => fail(`RUXINTRO cannot start: ${error.message ?? error}`);
  sound.onerror = (message) => cannotStart(message);

  prompt.firstElementChild.textContent = TOUCH ? 'tap to start' : 'click or press a key to start';
  let site;
  try {
    const script = import('./ruxintro.js');
    const [loaded, factory] = await Promise.all([
      load((done, total) => loading.update(done, total), { 'ruxintro.js': script }),
      script,
    ]);
    // A WebAssembly file that is missing or does not compile, in the words of its part.
    const compiled = (file, part) => {
      const module = loaded.wasm.get(file);
      if (module) return module;
      const why = loaded.broken.get(file)?.message ?? `${file} is missing from the site`;
      throw new Error(part ? `${part} did not load: ${why}` : why);
    };
    const program = compiled('ruxintro.wasm');
    const engineModule = compiled('sound-engine.wasm', 'the sound engine');
    site = { ...loaded, program, engineModule, createRuxIntro: factory.default };
  } catch (error) {
    cannotStart(error);
    return;
  }
  engineLoaded(site.engineModule);
  timing.loadedAt = performance.now();
  // The worklet's scripts are asked of the worker, which has them from the browser's cache.
  await controlled;
  keepTheRest();

  // A fresh instance of the program for each show: its statics start anew only that way.
  const run = () => {
    show = { keys: [], given: 0, stats: new Stats() };
    spoken = new Spoken(site.words, (words) => (live.textContent = words));
    state.exitStatus = null;
    state.shows += 1;
    canvas.hidden = false;
    text.hidden = true;
    end.hidden = true;
    site.createRuxIntro({
      ruxPage: page,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(site.program, imports).then(
          (instance) => receive(instance, site.program),
          cannotStart);
        return {};
      },
      preRun: [
        (module) => {
          const out = (code) => terminal.put(code);
          module.FS.init(() => null, out, out);
          for (const [name, bytes] of site.files) module.FS.writeFile('/' + name, bytes);
        },
      ],
      onExit: (status) => {
        state.exitStatus = status;
        state.phase = 'ended';
        taps.cancel();
        if (status !== 0) return;
        end.hidden = false;
        again.focus();
      },
      onAbort: (what) => fail(`RUXINTRO stopped: ${what}`),
    }).catch(cannotStart);
  };
  again.addEventListener('click', () => {
    if (state.phase !== 'ended') return;
    state.phase = 'starting';
    run();
  });
  run();
}

if (!window.ruxintroUnsupported) main();
