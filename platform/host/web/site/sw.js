// The site's service worker: it keeps the site's files, as the build listed them with their
// SHA-256, in a cache of the build's version, so that a second visit starts from the cache
// and plays offline. A file is answered from the cache when it is there; otherwise from
// the browser's HTTP cache when that holds the listed bytes, else from the network, and
// kept once its bytes are the listed ones. The first version installs at once; the page's
// own requests (its preload links) went out before it answered them, so it fills its
// cache from the browser's cache once the page has what it plays and asks for the rest.
// A later version fills its cache whole before it takes over, from the older caches where
// a file's hash is unchanged, so an update fetches only what the build changed.
const SITE = null; // the build writes the site's file list here

const PREFIX = 'ruxintro-';
const CACHE = PREFIX + SITE.version;
const SCOPE = new URL(self.registration.scope);
const HASHES = new Map(SITE.files.map((f) => [f.path, f.sha256]));

// The listed path a request names ('' is the page), or null for one the site does not list.
function sitePath(request) {
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return null;
  let path = decodeURIComponent(url.pathname.slice(SCOPE.pathname.length));
  if (path === '' || path.endsWith('/')) path += 'index.html';
  return HASHES.has(path) ? path : null;
}

// The cache's key for a file: its path and its hash, so that caches of different versions
// agree on what is the same file.
const keyOf = (path) => new URL(`${path}?sha256=${HASHES.get(path)}`, SCOPE).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The bytes come decoded: of the answer's headers only its type still holds.
const stored = (bytes, response) =>
  new Response(bytes, { headers: { 'Content-Type': response.headers.get('Content-Type') ?? '' } });

// Keeps `response` as `path` when its bytes are the listed ones: a server with another
// build's file is answered, but that file is not kept.
async function keep(path, response, cache) {
  const bytes = await response.arrayBuffer();
  if ((await sha256(bytes)) === HASHES.get(path))
    await cache.put(keyOf(path), stored(bytes, response));
}

const fromNetwork = (path) => fetch(new URL(path, SCOPE), { cache: 'no-cache' });

// The browser's own cached answer for `path` when it holds the listed bytes, else null;
// never a request to the network. The page is kept under the site's address too.
async function fromBrowserCache(path) {
  const urls = [new URL(path, SCOPE)];
  if (path === 'index.html') urls.unshift(SCOPE);
  for (const url of urls) {
    const response = await fetch(url, { cache: 'only-if-cached', mode: 'same-origin' })
      .catch(() => null);
    if (!response?.ok) continue;
    const bytes = await response.arrayBuffer();
    if ((await sha256(bytes)) === HASHES.get(path)) return stored(bytes, response);
  }
  return null;
}

// Every listed file not yet in this version's cache: from an older cache when the hash is
// the same, else from the browser's cache, else from the network. Files that cannot be had
// are left for later.
async function complete() {
  const cache = await caches.open(CACHE);
  const older = (await caches.keys()).filter((n) => n.startsWith(PREFIX) && n !== CACHE);
  await Promise.all(
    SITE.files.map(async ({ path }) => {
      const key = keyOf(path);
      if (await cache.match(key)) return;
      for (const name of older) {
        const kept = await (await caches.open(name)).match(key);
        if (kept) return cache.put(key, kept);
      }
      const cached = await fromBrowserCache(path);
      if (cached) return cache.put(key, cached);
      const response = await fromNetwork(path).catch(() => null);
      if (response?.ok) await keep(path, response, cache);
    }),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const older = (await caches.keys()).some((n) => n.startsWith(PREFIX) && n !== CACHE);
      // An update is ready to play offline before it takes over; the first version fills
      // its cache from the page's own requests.
      if (older) await complete();
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The list is this version's own, offline too.
  if (new URL(event.request.url).href === new URL('files.json', SCOPE).href) {
    const headers = { 'Content-Type': 'application/json' };
    event.respondWith(new Response(JSON.stringify(SITE), { headers }));
    return;
  }
  const path = sitePath(event.request);
  if (!path) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const kept = await cache.match(keyOf(path));
      if (kept) return kept;
      const cached = await fromBrowserCache(path);
      if (cached) {
        event.waitUntil(cache.put(keyOf(path), cached.clone()));
        return cached;
      }
      // Answered as it comes, kept once whole.
      const response = await fromNetwork(path);
      if (response.ok) event.waitUntil(keep(path, response.clone(), cache));
      return response;
    })(),
  );
});

// The page, once it has all it plays, asks for the rest of the site (the notices, the
// icons, the page itself on a first visit) so that all of it is there offline; a page that
// finds this version waiting asks it to take over.
self.addEventListener('message', (event) => {
  if (event.data?.type === 'complete') event.waitUntil(complete());
  else if (event.data?.type === 'take over') self.skipWaiting();
});
