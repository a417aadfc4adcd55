// A first visit that shows the first screen's picture knows which images and font faces that screen draws
// (listed with the picture, web/first_paint_pictures.mjs): only those load before the app starts, so the
// others do not share the link with the WebAssembly; they come after the app's first frame, and the app
// draws each missing one once told that the package changed. window.tarnwickLaterImages is what
// web/page.js calls.
'use strict';

window.tarnwickLaterImages = {
  // files: the package files this visit loads; first: the images ("images/name.png") the first screen
  // draws, or null when nothing says which (every file then loads before the start); firstFonts: its font
  // files ("fonts/name.ttf"), or null when nothing says which (every face loads before the start).
  split(files, first, firstFonts) {
    if (!Array.isArray(first)) return { now: files, later: [] };
    const drawn = new Set(first);
    const drawnFonts = Array.isArray(firstFonts) ? new Set(firstFonts) : null;
    const later = (file) => {
      if (drawnFonts && /^fonts\/[^/]+\.(ttf|otf)$/.test(file)) return !drawnFonts.has(file);
      const match = /^(images\/.*?)(@[23]x)?(\.png)$/.exec(file);
      return match !== null && !drawn.has(match[1] + match[3]);
    };
    return { now: files.filter((file) => !later(file)), later: files.filter(later) };
  },

  // Settles once the files bring() was given are in or failed: web/installed_app.mjs registers the worker
  // then, so that the worker's copy of them comes from the browser's cache instead of the network again.
  settled: Promise.resolve(),

  // Fetches the files into the app's file system under packageDir, then tells the app once.
  bring(Module, config, packageDir, files) {
    if (files.length === 0) return;
    window.tarnwickLaterImages.settled = Promise.allSettled(files.map(async (file) => {
      const answer = await fetch(config.package + file);
      if (!answer.ok) throw new Error(file + ': HTTP ' + answer.status);
      const bytes = new Uint8Array(await answer.arrayBuffer());
      let dir = packageDir;
      for (const part of file.split('/').slice(0, -1)) {
        dir += '/' + part;
        if (!Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
      }
      // Renamed into place: the app never reads half a file.
      const path = packageDir + '/' + file;
      Module.FS.writeFile(path + '.part', bytes);
      Module.FS.rename(path + '.part', path);
    })).then((results) => {
      const failed = results.filter((result) => result.status === 'rejected');
      for (const { reason } of failed) console.warn('tarnwick: an image did not load', reason);
      if (failed.length < results.length) Module._tarnwick_package_changed();
    });
  },
};
