// Answers the page asks for while the WebAssembly downloads, so that the app's first requests find them
// under way: on a first visit the catalogue, without which no page has rows. The app's fetch transport
// (platform/net/http_transport_fetch.cpp) takes one in place of its own fetch of the same URL when it asks
// without validators, as a first visit does; each is taken once.
'use strict';

(function () {
  const asked = new Map();

  function ask(url) {
    if (asked.has(url)) return;
    const answer = fetch(url, { headers: { 'Cache-Control': 'no-cache' } });
    // One the app never takes is no error of the page's.
    answer.catch(() => {});
    asked.set(url, answer);
  }

  // Whether the saved folders (IDBFS's database, one record a path) hold the file. A database that does
  // not exist yet is left for the app to make.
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

  window.tarnwickEarly = {
    // Asks for url now unless the saved folders of database hold path.
    askUnlessSaved(url, database, path) {
      saved(database, path).then((found) => {
        if (!found) ask(url);
      });
    },
    take(url) {
      const answer = asked.get(url);
      asked.delete(url);
      return answer;
    },
  };
})();
