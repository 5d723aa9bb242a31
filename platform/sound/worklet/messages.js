// The messages between the page and its sound worklet (engine-worklet.js), the one list of
// them: each is made by its function here and told apart by its `type`. The page's sound
// output (sound.js) waits for `ready` or `failed`; the song engine's page side (engine.js)
// sends the commands and reads the steps.

export const Type = Object.freeze({
  // page to worklet
  PLAY: 'play',
  STOP: 'stop',
  GAIN: 'gain',
  // worklet to page
  READY: 'ready',
  FAILED: 'failed',
  REFUSED: 'refused',
  STEPS: 'steps',
});

// Song `song` (a number the page gives each): the player's copy `bytes`, looped when `loop`,
// each step `stepSeconds` long.
export const play = (song, bytes, loop, stepSeconds) =>
  ({ type: Type.PLAY, song, bytes, loop, stepSeconds });
// Silence, and no song.
export const stop = () => ({ type: Type.STOP });
// The gain out of 4096 from step `step` of the song on (counted from 0), at once when the
// worklet is past it; a gain sent before a song plays is that song's from its start.
export const gain = (value, step) => ({ type: Type.GAIN, gain: value, step });

// The worklet's engine is up.
export const ready = () => ({ type: Type.READY });
// The worklet's engine did not start, and why.
export const failed = (reason) => ({ type: Type.FAILED, reason: String(reason) });
// The engine refused song `song`'s module: the worklet stays silent.
export const refused = (song) => ({ type: Type.REFUSED, song });
// Steps of song `song` the worklet mixed, oldest first: for each, three numbers in `steps`
// (a Float64Array): the context frame at which its sound ends, the pattern (in play order)
// and the row where it left the song.
export const steps = (song, list) => ({ type: Type.STEPS, song, steps: list });
