// The edition's service worker: the app shell from its own cache, the data always from the network.
// web/installable.mjs puts `const shell = {...}` in front of this file: the build's version (a hash of the
// shell's content), the edition, and the shell's files relative to the scope ("./" is the page), each
// image with its density variants.
'use strict';

// Alerts with the app closed: the periodic checks and the notifications (web/alerts_worker.js).
importScripts('alerts_worker.js');

const cacheName = `tarnwick-${shell.edition}-${shell.version}`;
const ownCaches = `tarnwick-${shell.edition}-`;

// Every density variant of every image: the page picks one by its width and density at each start, so a
// start turned on its side, or in a resized window, draws another than the visit that installed the worker.
function shellUrls() {
  const images = shell.images.flatMap(({ base, variants }) =>
    variants.map((suffix) => base.replace(/\.png$/, suffix + '.png')));
  return [...shell.files, ...images].map((file) => new URL(file, self.registration.scope).href);
}

self.addEventListener('install', (event) => {
  // No skipWaiting: a new build waits until every page of the old one has closed, so it arrives at the
  // next start and never under a running visit.
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(shellUrls())));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(ownCaches) && name !== cacheName) await caches.delete(name);
    // The first visit's page is served from here from its next request on.
    await self.clients.claim();
  })());
});

const shellSet = new Set(shellUrls());

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  // A start of the app asks for the scope's root, perhaps with a query a link added.
  const key = request.mode === 'navigate' && url.origin === scope.origin && url.pathname === scope.pathname
    ? scope.href
    : url.origin + url.pathname;
  // Only the shell goes through the cache; the data documents go to the network as if there were no
  // worker, since the app keeps its own offline copy of them.
  if (!shellSet.has(key)) return;
  event.respondWith((async () => {
    const hit = await caches.match(key, { cacheName });
    return hit || fetch(request);
  })());
});
