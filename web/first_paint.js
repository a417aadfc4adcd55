// The first screen as a picture while the WebAssembly downloads: the headless app drew it at the last
// publish (web/first_paint_pictures.mjs, under /first-paint/EDITION/), for this viewport and density, with
// what a reader is told of it. Shown sized and placed as the canvas will be, it goes once the app draws
// its rows, or shows another page. Only a first visit asks for it: with saved data the app starts from
// those. window.tarnwickFirstPaint is what web/page.js tells and tests read.
'use strict';

(function () {
  const config = JSON.parse(document.getElementById('tarnwick-config').textContent);
  const contentWidth = 320;
  const width = window.innerWidth || document.documentElement.clientWidth;
  const height = window.innerHeight || document.documentElement.clientHeight;
  const density = Math.min(3, Math.max(1, Math.round(window.devicePixelRatio || 1)));
  const base = `/first-paint/${config.edition}/${width}x${height}`;
  const scale = width / contentWidth;
  const contentHeight = Math.max(1, Math.floor(height / scale));

  const state = {
    // 'waiting', 'shown', 'gone' (the app took over) or 'skipped' (no picture for this visit).
    status: 'waiting',
    shownMs: 0,
    picture: base + '@' + density + '.webp',
    // The page key (scene|overlay) the picture shows.
    page: null,
    // Whether the saved folders hold a file; web/early_answers.js asks it too.
    saved,
    // The package's images the picture's screen draws, once it is shown: web/page.js loads only those
    // before the app starts (web/later_images.js).
    images: null,
    // The same for the package's font files.
    fonts: null,
  };
  window.tarnwickFirstPaint = state;

  let layer = null;
  let appTookOver = false;

  // The link is shared: the picture's bytes first, then the app's. The WebAssembly's preload and the
  // package wait until the picture is in (or none is coming); web/page.js waits on settled.
  let settle = null;
  state.settled = new Promise((done) => {
    settle = done;
  });
  let preloading = false;
  function preloadWasm() {
    if (preloading) return;
    preloading = true;
    const preload = document.createElement('link');
    Object.assign(preload, { rel: 'preload', href: config.wasm, as: 'fetch', type: 'application/wasm' });
    preload.crossOrigin = 'anonymous';
    document.head.appendChild(preload);
  }
  function startApp() {
    if (!settle) return;
    preloadWasm();
    settle();
    settle = null;
  }
  // A picture that is slow to come is not worth the app's start.
  setTimeout(startApp, 2000);

  // Whether the saved folders (IDBFS's database) hold the catalogue: the app then starts from them.
  function saved(database, path) {
    return new Promise((done) => {
      if (!window.indexedDB) return done(false);
      const request = indexedDB.open(database);
      request.onupgradeneeded = () => request.transaction.abort();
      request.onerror = () => done(false);
      request.onsuccess = () => {
        const db = request.result;
        try {
          const count = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').count(path);
          count.onsuccess = () => done(count.result > 0);
          count.onerror = () => done(false);
        } catch {
          done(false);
        } finally {
          db.close();
        }
      };
    });
  }

  function skip() {
    if (state.status === 'waiting') state.status = 'skipped';
    startApp();
  }

  function place(element, bounds) {
    const [left, top, right, bottom] = bounds;
    Object.assign(element.style, {
      position: 'absolute', left: left * scale + 'px', top: top * scale + 'px',
      width: (right - left) * scale + 'px', height: (bottom - top) * scale + 'px', margin: '0', opacity: '0',
      overflow: 'hidden',
    });
  }

  function stripColour(image) {
    try {
      const sample = document.createElement('canvas');
      sample.width = sample.height = 1;
      const context = sample.getContext('2d');
      context.drawImage(image, 1, 1, 1, 1, 0, 0, 1, 1);
      const [r, g, b] = context.getImageData(0, 0, 1, 1).data;
      return `rgb(${r}, ${g}, ${b})`;
    } catch {
      return 'transparent';
    }
  }

  function show(image, about) {
    if (appTookOver || state.status !== 'waiting') return;
    layer = document.createElement('div');
    layer.id = 'first-paint';
    // Over the canvas and the splash (whose progress goes on beneath), at the canvas's own place and size;
    // touches pass through to the canvas.
    layer.style.cssText = `position: fixed; top: 0; left: 50%; transform: translateX(-50%); z-index: 1;
      pointer-events: none; background: #fff;
      width: ${contentWidth * scale}px; height: ${contentHeight * scale}px; overflow: hidden;`;
    image.alt = '';
    image.setAttribute('aria-hidden', 'true');
    image.style.cssText = 'display: block; width: 100%; height: 100%;';
    layer.appendChild(image);
    // The strip's time of day is the drawing's: covered in the strip's own colour until the app draws it.
    const clock = about.clock || [];
    const strip = clock.length ? stripColour(image) : '';
    for (const bounds of clock) {
      const cover = document.createElement('div');
      place(cover, bounds);
      Object.assign(cover.style, { opacity: '1', background: strip });
      cover.setAttribute('aria-hidden', 'true');
      layer.appendChild(cover);
    }
    for (const line of about.lines) {
      const element = document.createElement(line.heading ? 'h1' : 'p');
      element.textContent = line.text;
      place(element, line.bounds);
      layer.appendChild(element);
    }
    document.body.appendChild(layer);
    state.page = about.page;
    if (Array.isArray(about.images) && about.images.every((image) => typeof image === 'string'))
      state.images = about.images;
    if (Array.isArray(about.fonts) && about.fonts.every((font) => typeof font === 'string'))
      state.fonts = about.fonts;
    state.status = 'shown';
    state.shownMs = performance.now();
    performance.mark('tarnwick-first-paint');
    startApp();
  }

  function remove() {
    appTookOver = true;
    if (layer) layer.remove();
    layer = null;
    if (state.status === 'shown') state.status = 'gone';
    else skip();
  }

  window.tarnwickFirstPaint.rowsShown = remove;
  // Another page than the picture's (an alert over it, say) is no page the picture may stand for; the
  // frames before the app has made its first page (nothing in the key) stand for none yet.
  window.tarnwickFirstPaint.pageChanged = (key) => {
    if (key !== state.page && key !== '||') remove();
  };

  const dataDir = '/' + config.edition;
  const picture = () => new Promise((done) => {
    const image = new Image();
    image.decoding = 'async';
    // Its bytes are in, so the WebAssembly's may come while it decodes; it is shown decoded, so that the
    // moment it is shown is the moment it is seen.
    image.onload = () => {
      preloadWasm();
      image.decode().then(() => done(image), () => done(image));
    };
    image.onerror = () => done(null);
    image.src = state.picture;
  });
  // A publish draws only the viewports and densities the build names: for any other a request would
  // only find nothing.
  const drawn = config.firstPaint || { viewports: [], densities: [] };
  const pictured = drawn.viewports.includes(`${width}x${height}`) && drawn.densities.includes(density);
  // The published picture only on a first visit: with saved data the app's first frame shows those,
  // which the picture (newer or not) would only flicker ahead of.
  saved(dataDir, dataDir + '/caches/states.rss').then(async (found) => {
    if (found) {
      // The picture the app drew last of the same saved data (web/saved_first_paint.js), if there is
      // one, first: the app's start would keep the page too busy to show it.
      const kept = await window.tarnwickSavedFirstPaint?.picture;
      return kept ? show(kept.image, kept.about) : skip();
    }
    if (!pictured) return skip();
    const shown = picture();
    const answer = await fetch(base + '.json', { headers: { 'Cache-Control': 'no-cache' } }).catch(() => null);
    const about = answer && answer.ok ? await answer.json().catch(() => null) : null;
    const usable = about && Array.isArray(about.lines) && about.content &&
      about.content.width === contentWidth && about.content.height === contentHeight;
    const image = await shown;
    if (!usable || !image) return skip();
    show(image, about);
  }).catch(skip);
})();
