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
import { TextScreen } from './text-screen.js';
import { Stats } from './stats.js';
import { hostHalf } from './host-half.js';
import { exposeForTests } from './test-hooks.js';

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

// The page's keys and taps: the one that starts the show (at the prompt or on "play again")
// and its repeats are not the show's; every other one after the start is, before the sound
// has started too. Enter and Space on a focused button are the button's. Returns the taps,
// for the end of a show to cancel.
function listen({ state, timing, sound, show }) {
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
    const now = show();
    now.keys.push(key);
    now.given += 1;
    now.givenAt = performance.now();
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
  return taps;
}

// Everything the show needs, counted on the loading screen: the program's module and its
// factory, the sound engine's compiled module, the data files and the credits' words.
async function loadSite(loading) {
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
  return { ...loaded, program, engineModule, createRuxIntro: factory.default };
}

// A fresh instance of the program, on the page object `page`: what it prints goes to the
// text screen, the data files into its file system. `exited(status)` when it ends,
// `cannotStart(error)` when it cannot, `stopped(what)` when it aborts.
function startProgram(site, page, terminal, { exited, cannotStart, stopped }) {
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
    onExit: exited,
    onAbort: stopped,
  }).catch(cannotStart);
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

  const taps = listen({ state, timing, sound, show: () => show });
  fullscreenControl();

  screen.ondraw = (ms) => show?.stats.drawn(screen.frame, ms);
  // The host's other half, called by the program.
  const page = hostHalf({
    screen,
    sound,
    engine,
    show: () => show,
    spoken: () => spoken,
    failed: () => state.phase === 'failed',
    prompt(up) {
      if (up) {
        state.phase = 'waiting';
        loading.hide();
        timing.promptAt ??= performance.now();
      }
      prompt.hidden = !up;
    },
    // The text screen takes the canvas's place, and the loading screen's and prompt's.
    textMode() {
      loading.hide();
      prompt.hidden = true;
      terminal.clear();
      canvas.hidden = true;
      text.hidden = false;
    },
  });

  exposeForTests({ state, timing, engine, sound, screen, show: () => show });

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
    site = await loadSite(loading);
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
    startProgram(site, page, terminal, {
      exited(status) {
        state.exitStatus = status;
        state.phase = 'ended';
        taps.cancel();
        if (status !== 0) return;
        end.hidden = false;
        again.focus();
      },
      cannotStart,
      stopped: (what) => fail(`RUXINTRO stopped: ${what}`),
    });
  };
  again.addEventListener('click', () => {
    if (state.phase !== 'ended') return;
    state.phase = 'starting';
    run();
  });
  run();
}

if (!window.ruxintroUnsupported) main();
