// The web host's other half: the page object the program calls (Module.ruxPage), every
// member of it that platform/host/web/page.cpp and the sound layer's bridge
// (platform/sound/worklet/bridge.cpp) call. It times the program's work between its waits
// for the show's measurements. `deps`: the page's screen, its sound output and the sound
// layer's engine half; the show running now (its keys and stats) and its announcer; whether
// the page has failed; and the page's own parts: the prompt (up or down) and the text screen.
export function hostHalf({ screen, sound, engine, show, spoken, failed, prompt, textMode }) {
  let resumedAt = performance.now(); // when the program last got the thread back
  let workMs = 0; // its time on the thread since the last retrace's picture
  return {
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
      show().stats.shown(retrace, workMs + now - resumedAt, sound.running && sound.wanted);
      workMs = 0;
      resumedAt = now;
      screen.show(pixels, width, height, dac, retrace);
      // What the first picture prints is said once the show has started.
      if (sound.running) spoken().retrace();
    },
    async waitForSound() {
      const begun = performance.now();
      await sound.ready;
      // A page that cannot play the sound has said so, and the show does not start silent.
      if (failed()) return new Promise(() => {});
      if (!sound.running) {
        prompt(true);
        await sound.started;
        prompt(false);
      }
      resumedAt = performance.now();
      return performance.now() - begun;
    },
    textMode,
    nextKey: () => show().keys.shift(),
    say: (words) => spoken().say(words),
    credit: (file) => spoken().credit(file),
    sound: {
      open: (rate, channels) => sound.open(rate, channels),
      close: () => sound.close(),
      waiting: () => sound.waiting(),
    },
    worklet: engine,
  };
}
