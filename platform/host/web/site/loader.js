// The page's loading: every file the show needs, as the site's list (files.json) names
// them, fetched side by side with a count of their bytes against the total the list gives.
// The page's preload links (make-site.mjs) have asked for all of them before any script
// runs, so each fetch here takes the answer already on its way; the service worker
// registers meanwhile, and keeps them from the browser's cache.

let registration = null;

// A new version that has its files waits for no page: asked to take over, it does once its
// predecessor is idle, and the page reloads into it (main.js).
function hurry() {
  registration?.waiting?.postMessage({ type: 'take over' });
}

// Registers the service worker; resolves once a worker answers the page's requests, at once
// for a page that has one, after a while at most on a first visit.
export async function useServiceWorker() {
  const sw = navigator.serviceWorker;
  if (!sw || !window.isSecureContext) return;
  const registered = sw.register('sw.js').then((r) => {
    registration = r;
    r.addEventListener('updatefound', () =>
      r.installing?.addEventListener('statechange', hurry));
    hurry();
  });
  registered.catch((error) =>
    console.warn(`the site is not kept for offline use: ${error.message ?? error}`));
  if (sw.controller) return;
  await Promise.race([
    new Promise((resolve) => sw.addEventListener('controllerchange', resolve, { once: true })),
    new Promise((resolve) => setTimeout(resolve, 3000)),
  ]);
}

// Once the page has what it plays: the service worker is asked to keep the rest of the
// site, and a new version that waited while this page loaded to take over now.
export function keepTheRest() {
  navigator.serviceWorker?.controller?.postMessage({ type: 'complete' });
  hurry();
}

async function json(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return response.json();
}

const type = (path) => (path.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream');

// `path`'s answer, its body's chunks counted by `count(n)`; null when the site lacks it.
async function fetchCounted(path, count) {
  const response = await fetch(path);
  if (!response.ok) return null;
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      count(chunk.length);
      controller.enqueue(chunk);
    },
  }));
  // The bytes come decoded: of the answer's headers only its type still holds.
  return new Response(counted, { headers: { 'Content-Type': type(path) } });
}

// The files the page needs (those its list marks 'fetch') as bytes, and those of them that
// are WebAssembly as compiled modules (compiled as they come); `progress(loaded, total)`
// follows the bytes. The list's page modules count as loaded, but for `imports`, a map of
// module path to the promise of its dynamic import, each of which counts once it resolves.
// A file the site lacks is left out: the program meets a data file's absence as it would
// on disk. Resolves to the bytes and the modules by path, the WebAssembly that did not
// compile with its error, the data files by name and the credit pictures' words.
export async function load(progress, imports = {}) {
  const site = await json('files.json');
  const fetched = site.files.filter((f) => f.load === 'fetch');
  const modules = site.files.filter((f) => f.load === 'module');
  const total = [...fetched, ...modules].reduce((sum, f) => sum + f.size, 0);
  let loaded = 0;
  const count = (n) => progress((loaded += n), total);
  count(modules.filter((f) => !(f.path in imports)).reduce((sum, f) => sum + f.size, 0));
  for (const f of modules) imports[f.path]?.then(() => count(f.size), () => {});
  const optional = (p) => p === 'data/words.json'; // for screen readers only
  const wasm = new Map();
  const broken = new Map(); // WebAssembly that did not compile, with why
  const bytes = new Map(
    await Promise.all(
      fetched.map(async ({ path }) => {
        try {
          const response = await fetchCounted(path, count);
          if (!response) return [path, null];
          if (path.endsWith('.wasm')) {
            // One that does not compile is the page's to word (which part it is).
            await WebAssembly.compileStreaming(response).then(
              (module) => wasm.set(path, module), (error) => broken.set(path, error));
            return [path, null];
          }
          return [path, new Uint8Array(await response.arrayBuffer())];
        } catch (e) {
          if (optional(path)) return [path, null];
          throw new Error(`${path}: ${e.message ?? e}`);
        }
      }),
    ),
  );
  const text = (p) => new TextDecoder().decode(bytes.get(p));
  if (!bytes.get('data/files.json')) throw new Error('data/files.json is missing from the site');
  const names = JSON.parse(text('data/files.json'));
  const words = bytes.get('data/words.json');
  const files = names
    .filter((n) => bytes.get(`data/${n}`))
    .map((n) => [n, bytes.get(`data/${n}`)]);
  return { bytes, wasm, broken, files, words: words ? JSON.parse(text('data/words.json')) : {} };
}
