// What the tests of the first screen's pictures share: a page whose WebAssembly waits, and the comparison
// of a picture with the app's frame that replaces it.
import { open } from './browser.mjs';

// A page in a context of its own with the WebAssembly held back until release() is called (and again
// after hold()); page.asked lists the paths it asked for.
export async function heldBack(browser, t) {
  const context = await browser.createBrowserContext();
  const page = await open(context);
  t.after(async () => {
    t.diagnostic(page.consoleLines.join('\n'));
    await context.close();
  });
  const held = [];
  let holding = true;
  page.asked = [];
  // The held requests are the network's: an edition's worker would answer them from its cache.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    page.asked.push(new URL(request.url()).pathname);
    if (holding && /\.wasm$/.test(request.url())) held.push(request);
    else request.continue();
  });
  page.release = () => {
    holding = false;
    held.splice(0).forEach((request) => request.continue());
  };
  page.hold = () => {
    holding = true;
  };
  return page;
}

// Of the two screenshots, the share of device pixels that differ by more than antialiasing makes (no pixel
// of the other within one pixel of the same place comes near it), outside the bands given (device pixel
// rows [top, bottom)).
export async function differingShare(page, one, other, skipped) {
  return page.evaluate(async (pngs, skipped) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [a, b] = await Promise.all(pngs.map(pixels));
    const width = Math.min(a.width, b.width);
    const height = Math.min(a.height, b.height);
    const near = (i, j) => Math.abs(a.data[i] - b.data[j]) <= 48 && Math.abs(a.data[i + 1] - b.data[j + 1]) <= 48 &&
      Math.abs(a.data[i + 2] - b.data[j + 2]) <= 48;
    let compared = 0;
    let differing = 0;
    for (let y = 1; y < height - 1; y++) {
      if (skipped.some(([top, bottom]) => y >= top && y < bottom)) continue;
      for (let x = 1; x < width - 1; x++) {
        const i = (y * a.width + x) * 4;
        compared += 1;
        let matched = false;
        for (let dy = -1; dy <= 1 && !matched; dy++)
          for (let dx = -1; dx <= 1 && !matched; dx++) matched = near(i, ((y + dy) * b.width + x + dx) * 4);
        if (!matched) differing += 1;
      }
    }
    return differing / compared;
  }, [one, other].map((png) => png.toString('base64')), skipped);
}
