// The page's loading: the service worker first (so that what is fetched is kept), then the
// program, the sound code and the data files, fetched side by side with a count of their
// bytes against the total the site's file list gives.

// The files the show needs before it can start at once: the program, the sound worklet's
// scripts (the worklet fetches them again, from the service worker's cache), its engine's
// module (compiled here and handed to the worklet) and the data files.
const PROGRAM = ['ruxintro.js', 'ruxintro.wasm'];
const SOUND = ['engine-worklet.js', 'messages.js', 'sound-engine.js'];
const ENGINE = 'sound-engine.wasm';

let registration = null;

// A new version that has its files waits for no page: asked to take over, it does once its
// predecessor is idle, and the page reloads into it (main.js).
function hurry() {
  registration?.waiting?.postMessage({ type: 'take over' });
}

// Registers the service worker. On a first visit it waits (a while at most) until the
// worker answers the page's requests; a page that has one goes on at once.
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

// `path`'s bytes, each chunk counted by `count(n)`; null when the site lacks it.
async function fetchCounted(path, count) {
  const response = await fetch(path).catch((error) => {
    throw new Error(`${path}: ${error.message ?? error}`);
  });
  if (!response.ok) return null;
  const chunks = [];
  let length = 0;
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    length += value.length;
    count(value.length);
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const c of chunks) {
    bytes.set(c, at);
    at += c.length;
  }
  return bytes;
}

// `path` compiled as it arrives, each chunk counted by `count(n)`.
async function compileCounted(path, count) {
  const response = await fetch(path).catch((error) => {
    throw new Error(`${path}: ${error.message ?? error}`);
  });
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      count(chunk.length);
      controller.enqueue(chunk);
    },
  }));
  return WebAssembly.compileStreaming(
    new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
}

// Fetches what the show needs; `progress(loaded, total)` follows the bytes. Resolves to
// the compiled program, the sound worklet's compiled engine, the data files by name (a file
// the site lacks is left out, and the program meets its absence as it would on disk) and
// the credit pictures' words.
export async function load(progress) {
  // Without the site's list (a server of an older build) the count goes on without a total.
  const [site, names] = await Promise.all([
    json('files.json').catch(() => ({ files: [] })),
    json('data/files.json'),
  ]);
  const sizes = new Map(site.files.map((f) => [f.path, f.size]));
  const data = names.map((n) => `data/${n}`);
  const wanted = [...PROGRAM, ...SOUND, ...data, 'data/words.json'];
  const total = [...wanted, ENGINE].reduce((sum, p) => sum + (sizes.get(p) ?? 0), 0);
  let loaded = 0;
  progress(0, total);
  const count = (n) => progress((loaded += n), total);
  const engine = compileCounted(ENGINE, count);
  engine.catch(() => {}); // its failure is met below, after the rest
  // The words are for screen readers only: the show goes on without them.
  const optional = (p) => p === 'data/words.json';
  const bytes = new Map(
    await Promise.all(
      wanted.map(async (p) => [p, await fetchCounted(p, count).catch((e) => {
        if (optional(p)) return null;
        throw e;
      })]),
    ),
  );
  const wasm = bytes.get('ruxintro.wasm');
  if (!wasm) throw new Error('ruxintro.wasm is missing from the site');
  const words = bytes.get('data/words.json');
  return {
    program: await WebAssembly.compile(wasm),
    engine: await engine.catch((error) => {
      throw new Error(`the sound engine did not load: ${error.message ?? error}`);
    }),
    files: names.filter((n) => bytes.get(`data/${n}`)).map((n) => [n, bytes.get(`data/${n}`)]),
    words: words ? JSON.parse(new TextDecoder().decode(words)) : {},
  };
}
