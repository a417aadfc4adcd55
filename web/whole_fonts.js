// The package's font faces are cut down to the characters the app's texts use (web/font_subset.mjs). When a
// text holds another, the app asks for the whole face: it is fetched, put in the cut one's place in the
// app's file system, and the app draws its texts again with it.
'use strict';

window.tarnwickWholeFonts = {
  // file: the face's path in the app's file system, under packageDir.
  bring(Module, config, packageDir, file) {
    const relative = file.startsWith(packageDir + '/') ? file.slice(packageDir.length + 1) : '';
    const url = (config.wholeFonts || {})[relative];
    if (!url) return;
    fetch(url)
      .then((answer) => {
        if (!answer.ok) throw new Error(url + ': HTTP ' + answer.status);
        return answer.arrayBuffer();
      })
      .then((bytes) => {
        // Renamed into place: a face the app still has open keeps reading the file it opened.
        const fresh = file + '.whole';
        Module.FS.writeFile(fresh, new Uint8Array(bytes));
        Module.FS.rename(fresh, file);
        Module._tarnwick_package_changed();
      })
      .catch((error) => console.warn('tarnwick: the whole face of ' + relative + ' did not load', error));
  },
};
