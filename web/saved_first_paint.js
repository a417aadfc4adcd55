// A visit with saved data shows the first screen as the app last drew it from those same data before the
// app starts: web/first_paint.js shows it as it shows the published picture, and the app's first frame
// with rows replaces it. The picture is kept in an IndexedDB database of its own (no shell cache a new
// build drops, no file of the saved folders) with what it was drawn from: the build, the viewport and
// density, and a mark of the saved folders (each file's path and time). A visit whose build, screen or
// saved folders differ, or whose stored picture does not decode, starts as it would without one.
// window.tarnwickSavedFirstPaint is what web/first_paint.js, web/page.js and web/installed_app.mjs call.
'use strict';

(function () {
  const config = JSON.parse(document.getElementById('tarnwick-config').textContent);
  const contentWidth = 320;
  const dataDir = '/' + config.edition;
  const databaseName = 'tarnwick-first-screen';
  const storeName = 'pictures';
  const build = config.wasm + ' ' + config.package;
  const screenNow = () => ({
    width: window.innerWidth || document.documentElement.clientWidth,
    height: window.innerHeight || document.documentElement.clientHeight,
    ratio: window.devicePixelRatio || 1,
  });
  const atStart = screenNow();

  const requested = (request) => new Promise((done, fail) => {
    request.onsuccess = () => done(request.result);
    request.onerror = () => fail(request.error);
  });

  function openOwn() {
    const request = indexedDB.open(databaseName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(storeName);
    return requested(request);
  }

  // The saved folders' files and their times, from IDBFS's own index: no file's contents are read. A
  // folder IDBFS has not made yet has no mark.
  function savedMark() {
    return new Promise((done) => {
      const request = indexedDB.open(dataDir);
      request.onupgradeneeded = () => request.transaction.abort();
      request.onerror = () => done(null);
      request.onsuccess = () => {
        const db = request.result;
        try {
          const entries = [];
          const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').index('timestamp')
            .openKeyCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) return done(entries.sort().join('\n'));
            entries.push(at.primaryKey + ' ' + new Date(at.key).getTime());
            at.continue();
          };
          cursor.onerror = () => done(null);
        } catch {
          done(null);
        } finally {
          db.close();
        }
      };
    });
  }

  async function storedRecord() {
    const db = await openOwn();
    try {
      return await requested(db.transaction([storeName], 'readonly').objectStore(storeName).get(config.edition));
    } finally {
      db.close();
    }
  }

  async function store(record) {
    const db = await openOwn();
    try {
      const transaction = db.transaction([storeName], 'readwrite');
      transaction.objectStore(storeName).put(record, config.edition);
      await new Promise((done, fail) => {
        transaction.oncomplete = done;
        transaction.onerror = () => fail(transaction.error);
        transaction.onabort = () => fail(transaction.error);
      });
    } finally {
      db.close();
    }
  }

  // Whether a stored record may stand for this visit's first screen, whatever its bytes.
  function fits(record, mark) {
    const about = record && record.about;
    return Boolean(about) && record.build === build && record.mark === mark && mark !== null &&
      record.width === atStart.width && record.height === atStart.height && record.ratio === atStart.ratio &&
      record.blob instanceof Blob && Array.isArray(about.lines) && typeof about.page === 'string' &&
      about.content && about.content.width === contentWidth &&
      about.content.height === Math.max(1, Math.floor(atStart.height / (atStart.width / contentWidth)));
  }

  async function decoded(blob) {
    const image = new Image();
    image.decoding = 'async';
    image.src = URL.createObjectURL(blob);
    try {
      await image.decode();
      return image;
    } catch {
      return null;
    } finally {
      URL.revokeObjectURL(image.src);
    }
  }

  const state = {
    // Resolves to the picture for this visit and what a reader is told of it ({image, about}), or null.
    picture: null,
    // The mark of the saved folders the stored picture was drawn from, once it is known good: the page
    // need not keep the same again.
    keptMark: null,
  };
  window.tarnwickSavedFirstPaint = state;

  state.picture = (async () => {
    if (!window.indexedDB) return null;
    const [record, mark] = await Promise.all([storedRecord(), savedMark()]);
    if (!fits(record, mark)) return null;
    const image = await decoded(record.blob);
    if (!image) return null;
    state.keptMark = mark;
    return { image, about: record.about };
  })().catch(() => null);

  // --- Keeping: the app's start page as the canvas shows it, once it holds still as a start would show
  // it (nothing open over it, its lists at their tops) with nothing loading and the saved folders written.

  let startPage = null;
  let currentPage = null;
  let changes = 0;
  let keeper = null;

  state.pageChanged = (key) => {
    // The frames before the app has made its first page have nothing in their key.
    if (startPage === null && key !== '||') startPage = key;
    currentPage = key;
    keeper?.soon();
  };
  state.storageChanged = () => {
    changes += 1;
    keeper?.soon();
  };

  // The PNG is made by a worker of its own, off the page's thread and so off the app's frames, from the
  // drawing buffer's rows as WebGL reads them (bottom up), or from a bitmap of a canvas drawn in 2D.
  const encoderSource = `onmessage = async ({ data }) => {
    const canvas = new OffscreenCanvas(data.width, data.height);
    const context = canvas.getContext('2d');
    if (data.bitmap) {
      context.drawImage(data.bitmap, 0, 0);
    } else {
      const image = new ImageData(data.width, data.height);
      const row = data.width * 4;
      for (let y = 0; y < data.height; y++)
        image.data.set(data.pixels.subarray((data.height - 1 - y) * row, (data.height - y) * row), y * row);
      for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
      context.putImageData(image, 0, 0);
    }
    postMessage(await canvas.convertToBlob({ type: 'image/png' }));
  };`;
  function encoded(message, transfer) {
    const source = URL.createObjectURL(new Blob([encoderSource], { type: 'text/javascript' }));
    const worker = new Worker(source);
    return new Promise((done, fail) => {
      worker.onmessage = ({ data }) => done(data);
      worker.onerror = (event) => fail(new Error(event.message || 'the encoder failed'));
      worker.postMessage(message, transfer);
    }).finally(() => {
      worker.terminate();
      URL.revokeObjectURL(source);
    });
  }

  // Reading the whole drawing buffer at once holds a frame up on a phone (about 80 ms at a quarter of a
  // desktop's speed): a band of rows a frame, of frames that draw the same.
  const bandRows = 128;

  const nextFrame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const atTop = (node) => (!Array.isArray(node.rows) || !node.rows.length || node.rows[0].bounds[1] >= node.bounds[1]) &&
    (node.children || []).every(atTop);
  const quiet = (dump) => dump && !dump.transfers.some((transfer) => transfer.status === 'pending') &&
    !dump.scenes.overlay && !(dump.native.alerts || []).length && atTop(dump.stage);

  // readerLines(dump) gives what a reader is told of a screen (web/accessible_layer.mjs).
  state.keep = (readerLines) => {
    const tarnwick = window.tarnwick;
    // Without saved folders no start comes from saved data.
    if (!tarnwick.storage || !window.indexedDB) return;
    const canvas = document.getElementById('canvas');
    let keptChanges = -1;
    let timer = 0;
    let running = false;
    let stopped = false;
    let retryMs = 500;

    async function attempt() {
      const seen = changes;
      await tarnwick.saved();
      // Another page than the start's is kept no picture of; coming back to it tries again.
      if (currentPage !== startPage) return null;
      const first = tarnwick.dump();
      if (!quiet(first) || seen !== changes) return false;
      const mark = await savedMark();
      if (mark === null) return false;
      if (mark === state.keptMark) return true;
      // Each read inside the frame after the app's own: its drawing is still in the canvas's buffer.
      const unchanged = () => {
        const screen = screenNow();
        return seen === changes && currentPage === startPage && screen.width === atStart.width &&
          screen.height === atStart.height && screen.ratio === atStart.ratio;
      };
      // A page that moves by itself (a turning wheel) is not read at all.
      await nextFrame();
      if (JSON.stringify(tarnwick.dump().stage) !== JSON.stringify(first.stage)) return false;
      const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
      let message = null;
      if (gl) {
        const width = gl.drawingBufferWidth;
        const height = gl.drawingBufferHeight;
        const pixels = new Uint8Array(width * height * 4);
        for (let y = 0; y < height; y += bandRows) {
          await nextFrame();
          if (!unchanged()) return false;
          const rows = Math.min(bandRows, height - y);
          gl.readPixels(0, y, width, rows, gl.RGBA, gl.UNSIGNED_BYTE, pixels.subarray(y * width * 4, (y + rows) * width * 4));
        }
        message = [{ width, height, pixels }, [pixels.buffer]];
      } else {
        await nextFrame();
        const bitmap = await createImageBitmap(canvas);
        message = [{ width: bitmap.width, height: bitmap.height, bitmap }, [bitmap]];
      }
      // The same tree at the end as at the start: every band is of the same drawing.
      if (!unchanged() || JSON.stringify(tarnwick.dump().stage) !== JSON.stringify(first.stage)) return false;
      const blob = await encoded(...message);
      if (seen !== changes) return false;
      await store({
        build, mark, blob, width: atStart.width, height: atStart.height, ratio: atStart.ratio,
        about: { content: first.content, page: currentPage, lines: readerLines(first) },
      });
      state.keptMark = mark;
      return true;
    }

    // Tried again while anything is still loading, moving or scrolled, until kept.
    async function run() {
      timer = 0;
      if (running || stopped || keptChanges === changes) return;
      running = true;
      const tried = changes;
      let done = false;
      try {
        done = await attempt();
      } catch (error) {
        // A database that fails once fails again: the next start goes without a picture.
        console.info('tarnwick: the first screen was not kept', error && error.message);
        stopped = true;
        return;
      } finally {
        running = false;
      }
      if (done) keptChanges = tried;
      else if (done === false) soon(Math.min(retryMs * 2, 8000));
    }
    // Each try that finds the page still moving or loading waits longer for the next, until a change.
    function soon(delay = 500) {
      retryMs = delay;
      clearTimeout(timer);
      timer = setTimeout(run, delay);
    }
    keeper = { soon };
    soon();
  };
})();
