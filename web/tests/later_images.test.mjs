// A first visit loads before the app starts only the images its first screen draws (as listed with the
// first screen's picture); the rest come after the first frame, each drawn once it is in, and the installed
// app draws them offline.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { launch, open } from './browser.mjs';
import { front, nextFrame, pending, serve, servedInBrowser, started, tap, tapText, until } from './harness.mjs';
import { controllingWorker } from './installed.mjs';

const run = servedInBrowser();

const firstScreen = async (url) => (await fetch(url + '/first-paint/state/390x844.json')).json();
const firstScreenImages = async (url) => (await firstScreen(url)).images;

// "images/name.png" of a package image's path, whatever its density.
const imageOf = (path) => {
  const match = /\/package\.[0-9a-f]+\/(images\/.+?)(@[23]x)?\.png$/.exec(path);
  return match && match[1] + '.png';
};

// The bounds of the first shown node that draws the image, in content units.
function imageBounds(dump, image) {
  let found = null;
  const walk = (node) => {
    if (found || node.visible === false || node.alpha <= 0) return;
    if (node.image === image) found = node.bounds;
    (node.children || []).forEach(walk);
  };
  walk(dump.stage);
  return found;
}

// The screen's pixels within content bounds, a frame after the call.
async function pixelsAt(page, [left, top, right, bottom]) {
  await nextFrame(page);
  const box = await page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return { scale: window.tarnwick.scale, x: canvas.left, y: canvas.top };
  });
  return page.screenshot({ type: 'png', clip: { x: box.x + left * box.scale, y: box.y + top * box.scale,
    width: (right - left) * box.scale, height: (bottom - top) * box.scale } });
}

async function changedFrom(page, bounds, before, what) {
  const end = Date.now() + 20000;
  for (;;) {
    const now = await pixelsAt(page, bounds);
    if (!now.equals(before)) return now;
    if (Date.now() > end) throw new Error(`waited 20000 ms for ${what}`);
  }
}

describe('the images of later screens', () => {
  it('a first visit asks before its first frame for the first screen\'s images only, and for the rest after', async (t) => {
    const context = await run.browser.createBrowserContext();
    const page = await open(context);
    t.after(async () => {
      t.diagnostic(page.consoleLines.join('\n'));
      await context.close();
    });
    await page.evaluateOnNewDocument(() => performance.setResourceTimingBufferSize(1000));
    const { images: first, fonts: firstFonts } = await firstScreen(run.site.url);
    await started(page, run.site.url + '/');
    const every = await page.evaluate(() => JSON.parse(document.getElementById('tarnwick-config').textContent).files
      .filter((file) => /^images\/.*\.png$/.test(file) && !/@[23]x\.png$/.test(file)));
    const asked = async () => page.evaluate(() => ({
      firstFrameMs: window.tarnwick.firstFrameMs,
      images: performance.getEntriesByType('resource').filter((entry) => /\/package\.[0-9a-f]+\/images\//.test(entry.name))
        .map((entry) => ({ path: new URL(entry.name).pathname, startTime: entry.startTime })),
    }));
    await page.waitForFunction((count) => performance.getEntriesByType('resource')
      .filter((entry) => /\/package\.[0-9a-f]+\/images\//.test(entry.name)).length >= count, { timeout: 30000 }, every.length);
    const { firstFrameMs, images } = await asked();
    assert.ok(first.length > 0 && first.length < every.length, JSON.stringify(first));
    const before = images.filter((image) => image.startTime < firstFrameMs);
    assert.deepEqual(before.map((image) => imageOf(image.path)).sort(), [...first].sort());
    // Every image once, at the density the phone draws.
    assert.deepEqual(images.map((image) => imageOf(image.path)).sort(), [...every].sort());
    assert.ok(images.every((image) => /@3x\.png$/.test(image.path)), JSON.stringify(images));

    // The font faces likewise: the first screen's before its first frame, the card's face after it.
    const everyFont = await page.evaluate(() => JSON.parse(document.getElementById('tarnwick-config').textContent).files
      .filter((file) => /^fonts\/[^/]+\.(ttf|otf)$/.test(file)));
    assert.ok(!firstFonts.includes('fonts/LiberationSerif-Bold.ttf') && firstFonts.length < everyFont.length,
      JSON.stringify(firstFonts));
    const fontOf = (path) => path.replace(/^.*?\/package\.[0-9a-f]+\//, '');
    await page.waitForFunction((count) => performance.getEntriesByType('resource')
      .filter((entry) => /\/package\.[0-9a-f]+\/fonts\//.test(entry.name)).length >= count, { timeout: 30000 },
    everyFont.length);
    const fonts = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((entry) => /\/package\.[0-9a-f]+\/fonts\//.test(entry.name))
      .map((entry) => ({ path: new URL(entry.name).pathname, startTime: entry.startTime })));
    assert.deepEqual(fonts.filter((font) => font.startTime < firstFrameMs).map((font) => fontOf(font.path)).sort(),
      [...firstFonts].sort());
    assert.deepEqual(fonts.map((font) => fontOf(font.path)).sort(), [...everyFont].sort());
  });

  it('each image crosses the network once: the worker installs once the page has the later ones', async (t) => {
    const first = await firstScreenImages(run.site.url);
    const asked = new Map();
    const held = [];
    let holding = true;
    const counted = await front(run.site.url, (request) => {
      const path = new URL(request.url, run.site.url).pathname;
      asked.set(path, (asked.get(path) || 0) + 1);
      // One later image waits until the test lets it through, as on a slow link (only it: the browser's few
      // connections stay free).
      if (!holding || imageOf(path) !== 'images/back.png') return null;
      return (response) => new Promise((done) => held.push(done)).then(async () => {
        const answer = await fetch(run.site.url + request.url);
        response.writeHead(answer.status, { 'content-type': 'image/png', 'cache-control': answer.headers.get('cache-control') });
        response.end(Buffer.from(await answer.arrayBuffer()));
      });
    });
    const context = await run.browser.createBrowserContext();
    const page = await open(context);
    t.after(async () => {
      t.diagnostic(page.consoleLines.join('\n'));
      held.splice(0).forEach((release) => release());
      await context.close();
      await counted.stop();
    });
    await started(page, counted.url + '/');
    const every = await page.evaluate(() => JSON.parse(document.getElementById('tarnwick-config').textContent).files
      .filter((file) => /^images\/.*\.png$/.test(file)));
    assert.ok(!first.includes('images/back.png'), 'the back button is drawn on the first screen');
    await until(page, () => held.length > 0, 'a later image asked for');
    await page.waitForFunction(() => window.tarnwick.accessibleLayer, { timeout: 30000 });
    await nextFrame(page);
    // While they are on their way the worker is not yet fetching its own copy of them.
    assert.equal(await page.evaluate(async () => Boolean(await navigator.serviceWorker.getRegistration())), false);
    assert.ok(![...asked.keys()].some((path) => path.endsWith('/service_worker.js')), JSON.stringify([...asked.keys()]));
    holding = false;
    held.splice(0).forEach((release) => release());
    // The worker takes the page once it holds the whole shell, every density of every image among it.
    await controllingWorker(page);
    const images = [...asked.keys()].filter(imageOf).map((path) => path.replace(/^.*?\/package\.[0-9a-f]+\//, ''));
    assert.deepEqual(images.sort(), [...every].sort());
    assert.deepEqual([...asked].filter(([path, times]) => imageOf(path) && times > 1), []);
  });

  const screens = [
    { name: 'the game page', image: 'images/back.png',
      open: async (page) => {
        await tapText(page, 'Powerball');
        return until(page, (dump) => dump.scenes.current === 'gamePage' && !pending(dump) && dump, 'the game page');
      } },
    // Offline they say they are not available, in a popup of another size: the image is placed a fraction
    // of a pixel apart, so its pixels are not compared.
    { name: 'the payouts', image: 'images/close.png', offlineElsewhere: true,
      open: async (page) => {
        await tapText(page, 'Powerball');
        await until(page, (dump) => dump.scenes.current === 'gamePage' && !pending(dump), 'the game page');
        await tap(page, { x: 160, y: 150 });
        return until(page, (dump) => dump.scenes.overlay === 'payouts' && !pending(dump) && dump, 'the payouts');
      } },
  ];
  for (const { name, image, open: openScreen, offlineElsewhere } of screens) {
    it(`${name} opened before its images came draws them when they come, and offline once installed`, async (t) => {
      const site = await serve();
      const browser = await launch();
      let release = null;
      const released = new Promise((done) => {
        release = done;
      });
      const first = await firstScreenImages(site.url);
      assert.ok(!first.includes(image), `${image} is drawn on the first screen`);
      // The screen's image waits until released (only it: the browser's few connections stay free).
      const held = await front(site.url, (request) => {
        if (imageOf(new URL(request.url, site.url).pathname) !== image) return null;
        return (response) => released.then(async () => {
          const answer = await fetch(site.url + request.url);
          response.writeHead(answer.status, { 'content-type': 'image/png', 'cache-control': 'no-store' });
          response.end(Buffer.from(await answer.arrayBuffer()));
        });
      });
      let page = null;
      t.after(async () => {
        if (page) t.diagnostic(page.consoleLines.join('\n'));
        await browser.close();
        await held.stop();
        await site.stop();
      });
      page = await open(browser);
      await started(page, held.url + '/');
      const bounds = imageBounds(await openScreen(page), image);
      assert.ok(bounds, `${image} on ${name}`);
      const missing = await pixelsAt(page, bounds);
      release();
      const drawn = await changedFrom(page, bounds, missing, `${image} drawn`);

      // The worker keeps every image: a start with the server gone draws the screen whole.
      await controllingWorker(page);
      await page.evaluate(() => window.tarnwick.saved());
      await held.stop();
      await site.stop();
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.tarnwick.ready, { timeout: 30000 });
      const offline = imageBounds(await openScreen(page), image);
      assert.ok(offline, `${image} on ${name} offline`);
      if (offlineElsewhere) return;
      assert.ok((await pixelsAt(page, offline)).equals(drawn), `${image} drawn offline`);
    });
  }
});
