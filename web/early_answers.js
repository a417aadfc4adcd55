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

  window.tarnwickEarly = {
    // Asks for url now unless the saved folders of database hold path.
    askUnlessSaved(url, database, path) {
      // The inlined first-paint script, which runs first, holds the check.
      window.tarnwickFirstPaint.saved(database, path).then((found) => {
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
