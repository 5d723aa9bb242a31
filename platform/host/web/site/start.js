// The page's first script, plain enough for any browser: a browser without WebAssembly or
// AudioWorklet is told so in one line instead of a blank page, and the page's module
// (main.js) then stays idle.
(function () {
  if (typeof WebAssembly === 'object' && window.AudioContext && window.AudioWorkletNode) return;
  window.ruxintroUnsupported = true;
  var notice = document.getElementById('notice');
  notice.textContent = 'This browser cannot play RUXINTRO: it needs WebAssembly and AudioWorklet.';
  notice.hidden = false;
  document.getElementById('screen').hidden = true;
})();
