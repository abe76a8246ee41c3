// The page's service worker: it keeps the page's own files from the first
// visit, so that the page opens offline, and gives the page's responses the
// two headers that make it cross-origin isolated (and so on every core) on a
// host that cannot send them. The network comes first, revalidating past any
// cache, so a new version is taken at the next load after it is published;
// the kept files answer only when the network does not.
'use strict';

const keep = 'quarkwell';
const files = [
  './', 'program_api.js', 'page.js', 'overlays.js', 'link.js', 'video.js', 'keeping.js', 'sessions.js',
  'program.js', 'quarkwell.js', 'quarkwell.wasm',
  'quarkwell-threads.js', 'quarkwell-threads.wasm', 'quarkwell-threads.worker.js',
  'mediabunny.js', 'manifest.webmanifest', 'icons/quarkwell.svg', 'icons/quarkwell-48.png',
  'icons/quarkwell-128.png', 'icons/quarkwell-192.png', 'icons/quarkwell-256.png',
  'icons/quarkwell-512.png',
];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(keep)
    .then((cache) => cache.addAll(files.map((f) => new Request(f, {cache: 'no-cache'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(self.clients.claim());
});

// The response with the isolation headers.
function isolated(response) {
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('fetch', function (e) {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith((async function () {
    const cache = await caches.open(keep);
    try {
      const response = await fetch(request.url, {cache: 'no-cache'});
      if (response.ok) await cache.put(request, response.clone());
      return isolated(response);
    } catch (error) {
      const cached = await cache.match(request, {ignoreSearch: true});
      if (!cached) throw error;
      return isolated(cached);
    }
  })());
});
