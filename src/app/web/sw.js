// The game's service worker: every file of one build is kept in a cache named after that build,
// so the game plays offline and a page never mixes files of two builds (the page asks for its
// script, wasm and data with its build's stamp, "?v=BUILD"). A new build is cached whole before
// it takes over; the page that loads next runs it. The build script fills in BUILD and FILES.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PREFIX = 'skywheel-';
const CACHE = PREFIX + BUILD;
// A page on a poor network waits this long for a fresh page before the cached one is shown.
const NAVIGATION_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated, not fetched again: what the page has just downloaded comes back as a 304.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The build before this one stays, for a page that is still loading it; older ones go.
    const names = (await caches.keys()).filter((n) => n.startsWith(PREFIX));
    const previous = names.filter((n) => n !== CACHE).pop();
    await Promise.all(names.filter((n) => n !== CACHE && n !== previous).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The newest page when the network answers in time (a new build runs at the next load),
    // this build's page otherwise.
    event.respondWith((async () => {
      const cached = () => caches.open(CACHE).then((c) => c.match('index.html'));
      const network = fetch(request);
      const late = new Promise((resolve) => setTimeout(resolve, NAVIGATION_WAIT_MS, null));
      try {
        const first = await Promise.race([network, late]);
        if (first) return first;
        return (await cached()) || (await network);
      } catch (e) {
        const page = await cached();
        if (page) return page;
        throw e;
      }
    })());
    return;
  }
  event.respondWith((async () => {
    const stamped = new URL(request.url).searchParams.has('v');
    // This build's copy first; a stamped file also from the build before (a page loading it).
    const hit = (await (await caches.open(CACHE)).match(request)) || (stamped && (await caches.match(request)));
    if (hit) return hit;
    // Never another build's file in place of a stamped one: offline, that is an error.
    if (stamped) return fetch(request);
    try {
      return await fetch(request);
    } catch (e) {
      const any = await caches.match(request, { ignoreSearch: true });
      if (any) return any;
      throw e;
    }
  })());
});
