// The page's first script, plain enough for any browser. A page opened from the disk, or a
// browser without WebAssembly or AudioWorklet, is told so in one line instead of a blank
// page, and the page's module (main.js) then stays idle.
(function () {
  var problem = null;
  if (location.protocol === 'file:') {
    problem = 'RUXINTRO must be served by a web server, not opened from the disk: in this ' +
      'folder run <code>python3 -m http.server</code> and open http://localhost:8000/';
  } else if (!(typeof WebAssembly === 'object' && window.AudioContext && window.AudioWorkletNode)) {
    problem = 'This browser cannot play RUXINTRO: it needs WebAssembly and AudioWorklet.';
  }
  if (!problem) return;
  window.ruxintroUnsupported = true;
  var notice = document.getElementById('notice');
  notice.innerHTML = problem;
  notice.hidden = false;
  document.getElementById('screen').hidden = true;
  document.getElementById('loading').hidden = true;
})();
