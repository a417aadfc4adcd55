// The page of the browser editions: fits the app to the phone's screen, loads the package and the saved
// folders, starts the app, and hands the browser's Back to the app's back key. window.tarnwick is what
// tests and later layers of the page read: ready, dump(), scale.
'use strict';

(function () {
  const config = JSON.parse(document.getElementById('tarnwick-config').textContent);
  const canvas = document.getElementById('canvas');
  const contentWidth = 320;
  const packageDir = '/package';
  const dataDir = '/' + config.edition;

  const tarnwick = {
    ready: false,
    firstFrameMs: 0,
    rowsShownMs: 0,
    // CSS pixels per content unit; taps land at content * scale.
    scale: 1,
    edition: config.edition,
    // False when the browser keeps no IndexedDB for the page (private mode): settings then last a visit.
    storage: true,
    dump: () => null,
    // Resolves once every change of the saved folders so far is in IndexedDB.
    saved: () => (syncing || syncScheduled ? new Promise((done) => savedWaiters.push(done)) : Promise.resolve()),
  };
  window.tarnwick = tarnwick;

  // --- Screen: the content's width is the phone's narrower side at the device's pixel density, whichever
  // way the phone is held, so that a turn keeps the column and its texts at their size, centred; the
  // content takes the window's height, and the app lays out again for a new one.

  const minContentHeight = 240;

  function screen() {
    const width = window.innerWidth || document.documentElement.clientWidth || contentWidth;
    const height = window.innerHeight || document.documentElement.clientHeight || 568;
    const shortSide = Math.min(window.screen?.width || width, window.screen?.height || width);
    let cssScale = Math.min(width, shortSide) / contentWidth;
    // A window lower than a phone on its side shows the whole width smaller rather than a sliver of rows.
    if (height / cssScale < minContentHeight) cssScale = height / minContentHeight;
    const ratio = window.devicePixelRatio || 1;
    return { cssScale, ratio, contentHeight: Math.max(1, Math.floor(height / cssScale)) };
  }

  const start = screen();
  tarnwick.scale = start.cssScale;
  let laidOutHeight = start.contentHeight;

  // Whatever the order of turns, the screen ends as it would have started in that shape.
  function fit() {
    const now = screen();
    // Until its first frame the app has the height it started with; a turn before then is laid out after.
    if (tarnwick.ready && now.contentHeight !== laidOutHeight) {
      laidOutHeight = now.contentHeight;
      module._tarnwick_resize(laidOutHeight);
    }
    tarnwick.scale = now.cssScale;
    canvas.style.width = contentWidth * tarnwick.scale + 'px';
    canvas.style.height = laidOutHeight * tarnwick.scale + 'px';
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);

  // --- Package: every file the app reads, but of each image only the variant this density draws.

  function imageVariant(files, scale) {
    const byBase = new Map();
    for (const file of files) {
      const match = /^(images\/.*?)(@[23]x)?(\.png)$/.exec(file);
      if (!match) continue;
      const base = match[1] + match[3];
      if (!byBase.has(base)) byBase.set(base, new Set());
      byBase.get(base).add(match[2] || '');
    }
    const wanted = scale >= 2.5 ? ['@3x', '@2x', ''] : scale >= 1.5 ? ['@2x', ''] : [''];
    const keep = new Set();
    for (const [base, variants] of byBase) {
      const suffix = wanted.find((candidate) => variants.has(candidate));
      keep.add(suffix === undefined ? base : base.replace(/\.png$/, suffix + '.png'));
    }
    return (file) => !/^images\/.*\.png$/.test(file) || keep.has(file);
  }

  const deviceScale = start.cssScale * start.ratio;
  const drawn = imageVariant(config.files, deviceScale);
  // The licences and notes are shipped for people, not read by the app.
  const wantedFiles = config.files.filter((file) => drawn(file) && !/\.(md|copyright)$/.test(file));
  // The splash shows these downloads' progress (web/download_progress.js).
  const download = window.tarnwickDownload;
  download.expect(config.wasmSize);
  // After the first screen's picture, if one comes (web/first_paint.js); of the images, only those it
  // draws, the rest after the first frame (web/later_images.js).
  const pictureIn = window.tarnwickFirstPaint?.settled || Promise.resolve();
  let laterFiles = [];
  const packageFiles = pictureIn.then(() => {
    const { now, later } = window.tarnwickLaterImages.split(wantedFiles, window.tarnwickFirstPaint?.images,
      window.tarnwickFirstPaint?.fonts);
    laterFiles = later;
    download.expect(now.reduce((sum, file) => sum + config.sizes[file], 0));
    return now;
  }).then((files) => Promise.all(files.map(async (file) => {
    const answer = download.counted(await fetch(config.package + file));
    if (!answer.ok) throw new Error(file + ': HTTP ' + answer.status);
    return [file, new Uint8Array(await answer.arrayBuffer())];
  })));

  // Without a saved catalogue the app's first request is for it: asked now (web/early_answers.js).
  window.tarnwickEarly.askUnlessSaved(window.location.origin + '/lottery/xmltojson.php', dataDir,
    dataDir + '/caches/states.rss');

  // --- Saved folders: documents and caches in IndexedDB, copied in before the app starts.

  let module = null;
  let syncing = false;
  let syncAgain = false;
  let syncScheduled = false;
  const savedWaiters = [];

  // Every replace of a file asks for a sync; those of one moment share it, and one that comes while a sync
  // runs gets the next. IDBFS writes a sync in one transaction, so a reload finds each file old or new.
  function storageChanged() {
    if (!tarnwick.storage) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    if (syncScheduled) return;
    syncScheduled = true;
    setTimeout(runSync, 0);
  }

  function runSync() {
    syncScheduled = false;
    syncing = true;
    module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('tarnwick: saving to IndexedDB failed', error);
      if (syncAgain) {
        syncAgain = false;
        storageChanged();
      } else {
        savedWaiters.splice(0).forEach((done) => done());
      }
    });
  }

  function mountData(Module) {
    const FS = Module.FS;
    FS.mkdir(dataDir);
    FS.mount(Module.IDBFS, {}, dataDir);
    Module.addRunDependency('saved-folders');
    const done = (error) => {
      if (error) {
        tarnwick.storage = false;
        console.info('tarnwick: no IndexedDB here; settings last this visit');
      }
      Module.removeRunDependency('saved-folders');
    };
    try {
      if (!window.indexedDB) return done(new Error('no indexedDB'));
      FS.syncfs(true, done);
    } catch (error) {
      done(error);
    }
  }

  // --- History: each page of the app is an entry; Back is the app's back key.

  const pages = []; // the key of each of our entries, the loaded page's first
  let ignoredPops = 0;
  let backPending = false;
  let backTimer = 0;

  function pageChanged(key) {
    if (pages.length === 0) {
      pages.push(key);
      history.replaceState({ tarnwick: 0 }, '');
      return;
    }
    if (backPending) {
      backPending = false;
      clearTimeout(backTimer);
      pages.pop(); // the browser has already gone back one entry
      const found = pages.lastIndexOf(key);
      if (found >= 0 && found < pages.length - 1) {
        const steps = pages.length - 1 - found;
        pages.length = found + 1;
        ignoredPops += 1;
        history.go(-steps);
      } else if (found < 0) {
        pages[pages.length - 1] = key;
        history.replaceState({ tarnwick: pages.length - 1 }, '');
      }
      return;
    }
    if (key === pages[pages.length - 1]) return;
    // The app went back by its own button: the browser's history follows.
    if (pages.length >= 2 && key === pages[pages.length - 2]) {
      pages.pop();
      ignoredPops += 1;
      history.back();
      return;
    }
    pages.push(key);
    history.pushState({ tarnwick: pages.length - 1 }, '');
  }

  window.addEventListener('popstate', () => {
    if (ignoredPops > 0) {
      ignoredPops -= 1;
      return;
    }
    if (!module) return;
    backPending = true;
    clearTimeout(backTimer);
    // A Back the app does not take leaves the site, as on a phone's first page with nothing open.
    if (!module._tarnwick_back()) {
      backPending = false;
      const steps = pages.length - 1;
      pages.length = 0;
      if (steps > 0) history.go(-steps);
      else history.back();
      return;
    }
    // One it took but that changed no page nor what is open keeps the entry Back went from.
    backTimer = setTimeout(() => {
      if (!backPending) return;
      backPending = false;
      history.pushState({ tarnwick: pages.length - 1 }, '');
    }, 600);
  });

  // --- Start.

  function notice(text) {
    const element = document.getElementById('notice');
    element.textContent = text;
    element.hidden = false;
  }

  const args = [
    '--package', packageDir,
    '--data', dataDir,
    '--size', contentWidth + 'x' + start.contentHeight,
    '--scale', String(deviceScale),
    // The data server is the page's own origin.
    '--server', window.location.origin,
  ];

  function failed(error) {
    console.error('tarnwick: the app could not start', error);
    notice('Tarnwick could not start. Please reload the page.');
  }

  function writePackage(FS, files) {
    for (const [file, bytes] of files) {
      const parts = file.split('/');
      let dir = packageDir;
      for (const part of parts.slice(0, -1)) {
        dir += '/' + part;
        if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
      }
      FS.writeFile(packageDir + '/' + file, bytes);
    }
  }

  // The app's WebAssembly compiles while the package and the saved folders load; main runs once all are in.
  createTarnwick({
    canvas,
    noInitialRun: true,
    locateFile: (name) => (name.endsWith('.wasm') ? config.wasm : name),
    // The WebAssembly compiles as it arrives, counted for the splash; the fetch takes the preloaded answer.
    instantiateWasm: (imports, receive) => {
      const answer = pictureIn.then(() => fetch(config.wasm, { credentials: 'same-origin' })).then((response) => {
        if (!response.ok) throw new Error(config.wasm + ': HTTP ' + response.status);
        return download.counted(response);
      });
      WebAssembly.instantiateStreaming(answer, imports)
        .then(({ instance, module }) => receive(instance, module), failed);
      return {};
    },
    preRun: [(Module) => {
      Module.FS.mkdir(packageDir);
      Module.addRunDependency('package');
      packageFiles.then((files) => {
        writePackage(Module.FS, files);
        Module.removeRunDependency('package');
      }, failed);
      mountData(Module);
    }],
    onFirstFrame: () => {
      // Since the navigation began, for ./scripts/bench --web.
      tarnwick.firstFrameMs = performance.now();
      const splash = document.getElementById('splash');
      if (splash) splash.hidden = true;
      tarnwick.ready = true;
      window.tarnwickLaterImages.bring(module, config, packageDir, laterFiles);
      fit();
      document.dispatchEvent(new Event('tarnwick-ready'));
    },
    // The first frame that draws a page's rows, for ./scripts/bench --web --phone.
    onRowsShown: () => {
      tarnwick.rowsShownMs = performance.now();
      performance.mark('tarnwick-rows-shown');
      window.tarnwickFirstPaint?.rowsShown();
    },
    onStorageChanged: () => {
      window.tarnwickSavedFirstPaint?.storageChanged();
      storageChanged();
    },
    onWholeFaceWanted: (file) => window.tarnwickWholeFonts.bring(module, config, packageDir, file),
    onPageChanged: (key) => {
      window.tarnwickFirstPaint?.pageChanged(key);
      window.tarnwickSavedFirstPaint?.pageChanged(key);
      pageChanged(key);
    },
    // web/installed_app.mjs says it to a screen reader.
    onAnnounce: (text) => document.dispatchEvent(new CustomEvent('tarnwick-announce', { detail: text })),
  }).then((Module) => {
    module = Module;
    tarnwick.dump = () => JSON.parse(Module.UTF8ToString(Module._tarnwick_dump()));
    // The accessible layer's focus on a list's row out of view: the list under (x, y) scrolls it in.
    tarnwick.showRow = (x, y, index) => Module._tarnwick_show_row(x, y, index);
    fit();
    Module.callMain(args);
  }).catch(failed);
})();
