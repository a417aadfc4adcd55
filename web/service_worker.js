// The edition's service worker: the app shell from its own cache, the data always from the network.
// web/installable.mjs puts `const shell = {...}` in front of this file: the build's version (a hash of the
// shell's content), the edition, and the shell's files relative to the scope ("./" is the page), each
// image with its density variants.
'use strict';

const cacheName = `tarnwick-${shell.edition}-${shell.version}`;
const ownCaches = `tarnwick-${shell.edition}-`;

// The page registers with ?density=N, the device pixels per content unit it draws at, so only the images
// it loads are kept (the same choice as the page's: @3x from 2.5, @2x from 1.5).
function imagesFor(density) {
  const wanted = density >= 2.5 ? ['@3x', '@2x', ''] : density >= 1.5 ? ['@2x', ''] : [''];
  return shell.images.map(({ base, variants }) => {
    const suffix = wanted.find((candidate) => variants.includes(candidate));
    return suffix === undefined ? base : base.replace(/\.png$/, suffix + '.png');
  });
}

function shellUrls() {
  const density = Number(new URL(self.location.href).searchParams.get('density')) || 1;
  return [...shell.files, ...imagesFor(density)].map((file) => new URL(file, self.registration.scope).href);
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
