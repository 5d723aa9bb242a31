// The page's rules for keys and taps, and what it hands a screen reader, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Taps, keyAction } from '../../platform/host/web/site/input.js';
import { Spoken } from '../../platform/host/web/site/spoken.js';

test('the show takes its keys and leaves the browser its shortcuts', () => {
  const cases = [
    // [code, modifiers, action]
    ['Space', '', 'show'],
    ['KeyF', 'shift', 'show'],
    ['Tab', '', 'browser'],
    ['Tab', 'shift', 'browser'],
    ['Enter', '', 'show'],
    ['Escape', '', 'show'],
    ['F1', '', 'browser'],
    ['F5', '', 'browser'],
    ['F12', '', 'browser'],
    ['F13', '', 'show'],
    ['KeyF', 'ctrl', 'browser'],
    ['Equal', 'ctrl', 'browser'],
    ['KeyC', 'meta', 'browser'],
    ['KeyD', 'alt', 'browser'],
    ['Enter', 'alt', 'fullscreen'],
    ['NumpadEnter', 'alt', 'fullscreen'],
    ['Enter', 'ctrl alt', 'browser'],
  ];
  for (const [code, mods, action] of cases) {
    const e = { code, shiftKey: mods.includes('shift'), ctrlKey: mods.includes('ctrl'),
      altKey: mods.includes('alt'), metaKey: mods.includes('meta') };
    assert.equal(keyAction(e), action, `${mods} ${code}`);
  }
});

test('a tap is single 300 ms after it unless a second one follows', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  let now = 0, singles = 0, doubles = 0;
  const taps = new Taps({ single: () => ++singles, double: () => ++doubles, now: () => now });
  const at = (ms, counts = true) => {
    t.mock.timers.tick(ms - now);
    now = ms;
    taps.tap({ counts });
  };
  const after = (ms) => {
    t.mock.timers.tick(ms - now);
    now = ms;
    return [singles, doubles];
  };
  at(0);
  assert.deepEqual(after(299), [0, 0]);
  assert.deepEqual(after(300), [1, 0]);
  at(1000);
  at(1200); // a double tap: no single for either
  assert.deepEqual(after(2000), [1, 1]);
  at(3000, false); // the tap that started the sound, then a second: a double tap
  at(3100);
  assert.deepEqual(after(4000), [1, 2]);
  at(5000, false); // alone, it is never single
  assert.deepEqual(after(6000), [1, 2]);
});

test('a retrace\'s texts are one announcement, and a repeat is not made again', () => {
  const heard = [];
  const spoken = new Spoken({ 'gameby.spr': 'GAME BY', 'harto.spr': 'HARTO' }, (t) => heard.push(t));
  spoken.say('He who has  a friend');
  spoken.say('   -Varnock');
  spoken.retrace();
  spoken.retrace(); // nothing printed
  spoken.say('  It is a time of war.  ');
  spoken.retrace();
  spoken.say('  It is a time of war.  '); // printed again in the next frame
  spoken.retrace();
  spoken.credit('gameby.spr');
  spoken.credit('harto.spr');
  spoken.credit('sky.spr'); // no words
  spoken.retrace();
  assert.deepEqual(heard, ['He who has a friend -Varnock', 'It is a time of war.', 'GAME BY HARTO']);
});
