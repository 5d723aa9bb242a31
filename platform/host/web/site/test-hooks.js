// What the page's tests and measurements read of it: window.ruxintro.
export function exposeForTests({ state, timing, engine, sound, screen, show }) {
  window.ruxintro = {
    state,
    timing,
    heard: () => engine.lastHeard, // the place the program last asked for
    stats: () => show()?.stats.summary(),
    keys: () => show()?.given ?? 0, // keys and taps given to the show running now
    keyAt: () => show()?.givenAt ?? null, // when it was given the last
    context: () => sound.context,
    worklet: () => sound.node,
    picture: () => Array.from(screen.lastPicture()),
    pictureRetrace: () => screen.frame,
  };
}
