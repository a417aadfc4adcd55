// The splash's progress bar: the bytes of the app's WebAssembly and package as they arrive, against their
// sizes at build time. The browser hands bodies over decoded, so compression on the wire does not skew it.
// window.tarnwickDownload is what web/page.js counts through, and what tests read.
'use strict';

(function () {
  let expected = 0;
  let arrived = 0;
  let bar = null;
  let drawAsked = false;

  function draw() {
    drawAsked = false;
    const splash = document.getElementById('splash');
    if (!splash || splash.hidden) return;
    if (!bar) {
      bar = document.createElement('progress');
      bar.id = 'splash-progress';
      bar.max = 1;
      bar.setAttribute('aria-label', 'Loading');
      bar.style.cssText = 'width: 60%; max-width: 240px; height: 6px; margin-top: 12px; accent-color: #fff;';
      splash.appendChild(bar);
    }
    bar.value = download.fraction;
  }

  function changed() {
    if (drawAsked) return;
    drawAsked = true;
    requestAnimationFrame(draw);
  }

  const download = {
    // Adds the decoded size of a body the page is about to read.
    expect(bytes) {
      expected += bytes;
      changed();
    },
    get expected() {
      return expected;
    },
    get arrived() {
      return arrived;
    },
    get fraction() {
      return expected > 0 ? Math.min(1, arrived / expected) : 0;
    },
    // The same answer, its body counted as it is read.
    counted(response) {
      if (!response.ok || !response.body) return response;
      const reader = response.body.getReader();
      const body = new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) {
            controller.close();
            return;
          }
          arrived += value.length;
          changed();
          controller.enqueue(value);
        },
        cancel: (reason) => reader.cancel(reason),
      });
      return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
    },
  };
  window.tarnwickDownload = download;
})();
