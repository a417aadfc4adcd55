// Before the WebAssembly arrives a first visit shows the first screen as the headless app drew it at the
// publish, with its text for a reader; the app's first frame with rows takes its place without a visible
// change. A visit with saved data never asks for it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { differingShare, heldBack } from './first_screen.mjs';
import { phone } from './browser.mjs';
import { front, pending, servedInBrowser, shownTexts, until } from './harness.mjs';

const run = servedInBrowser();
const held = (t) => heldBack(run.browser, t);

const firstPaint = (page) => page.evaluate(() => window.tarnwickFirstPaint.status);

describe('the first screen before the WebAssembly', () => {
  const cases = [
    { edition: 'state', path: '/', heading: 'New York', row: /^Powerball, / },
    { edition: 'all', path: '/all/', heading: 'Select A State', row: /^California$/ },
  ];
  for (const { edition, path, heading, row } of cases) {
    it(`the ${edition} edition shows its first screen, which the app's first rows replace unchanged`, async (t) => {
      const page = await held(t);
      await page.goto(run.site.url + path);
      await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
      assert.equal(await firstPaint(page), 'shown');
      // What a reader is told: the page's heading and its rows, before the app has started.
      const told = await page.evaluate(() => ({
        headings: [...document.querySelectorAll('#first-paint h1')].map((element) => element.textContent),
        lines: [...document.querySelectorAll('#first-paint p')].map((element) => element.textContent),
        covers: document.querySelectorAll('#first-paint div[aria-hidden="true"]').length,
        ready: window.tarnwick.ready,
      }));
      assert.equal(told.ready, false);
      assert.deepEqual(told.headings, [heading]);
      assert.ok(told.lines.some((line) => row.test(line)), JSON.stringify(told));
      // The strip's time of day is the drawing's: neither said nor shown.
      assert.ok(!told.lines.some((line) => /^\d{1,2}:\d{2} [AP]M$/.test(line)), JSON.stringify(told));
      // The browser draws no strip of the app's, so there is no clock to cover.
      assert.equal(told.covers, 0);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const picture = await page.screenshot({ type: 'png' });

      page.release();
      await page.waitForFunction(() => window.tarnwick.rowsShownMs > 0, { timeout: 60000 });
      assert.equal(await firstPaint(page), 'gone');
      assert.equal(await page.evaluate(() => document.getElementById('first-paint')), null);
      const dump = await until(page, (state) => !pending(state) && state, 'the first screen loaded');
      const frame = await page.screenshot({ type: 'png' });

      // Left out: the status strip's clock (covered in the picture) and the time of the catalogue's
      // fetch, both of the moment they were drawn.
      const deviceScale = await page.evaluate(() => window.tarnwick.scale * window.devicePixelRatio);
      const band = ([top, bottom]) => [Math.floor(top * deviceScale) - 2, Math.ceil(bottom * deviceScale) + 2];
      const skipped = [band([0, dump.content.statusBarHeight])];
      for (const text of shownTexts(dump).filter((shown) => /^Last Updated /.test(shown.text)))
        skipped.push(band([text.top, text.bottom]));
      const share = await differingShare(page, picture, frame, skipped);
      // The browser's own FreeType build lays a few glyphs a device pixel off the desktop's (0.4% of the
      // pixels here); another page, other rows or a moved layout differ in many times more.
      assert.ok(share < 0.01, `${(share * 100).toFixed(2)}% of the pixels differ`);
    });
  }

  // A publish draws 390 x 844 at densities 1 to 3: other screens ask for nothing that could only be missing,
  // and those drawn ask for their own density's picture.
  const screens = [
    { name: "Lighthouse's phone", viewport: { width: 412, height: 823, deviceScaleFactor: 1.75 }, asked: [] },
    { name: 'a phone on its side', viewport: { width: 844, height: 390, deviceScaleFactor: 3 }, asked: [] },
    { name: 'a desktop window', viewport: { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false }, asked: [] },
    { name: 'the drawn phone at density 2', viewport: { width: 390, height: 844, deviceScaleFactor: 2 },
      asked: ['/first-paint/state/390x844.json', '/first-paint/state/390x844@2.webp'] },
  ];
  for (const { name, viewport, asked } of screens) {
    it(`${name} asks for ${asked.length ? 'its own picture' : 'no picture'}`, async (t) => {
      const page = await held(t);
      await page.setViewport({ ...phone, ...viewport });
      await page.goto(run.site.url + '/');
      await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
      assert.equal(await firstPaint(page), asked.length ? 'shown' : 'skipped');
      assert.deepEqual(page.asked.filter((path) => path.startsWith('/first-paint/')).sort(), asked);
    });
  }

  it('a visit with saved data does not ask for the picture', async (t) => {
    const page = await held(t);
    page.release();
    await page.goto(run.site.url + '/');
    await page.waitForFunction(() => window.tarnwick.rowsShownMs > 0, { timeout: 60000 });
    await until(page, (state) => !pending(state) && state, 'the state page loaded');
    await page.evaluate(() => window.tarnwick.saved());
    page.asked.length = 0;
    await page.reload();
    await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
    // What it may show instead is the app's own picture of the saved data (web/saved_first_paint.js).
    const kept = await page.evaluate(async () => (await window.tarnwickSavedFirstPaint.picture) !== null);
    if (!kept) assert.equal(await firstPaint(page), 'skipped');
    assert.ok(!page.asked.some((asked) => asked.startsWith('/first-paint/')), JSON.stringify(page.asked));
  });

  it('a catalogue that fails takes the picture away with the app\'s alert', async (t) => {
    const site = await front(run.site.url, (request) => (request.url.startsWith('/lottery/xmltojson.php') ? 500 : null));
    t.after(() => site.stop());
    const page = await held(t);
    await page.goto(site.url + '/');
    await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
    assert.equal(await firstPaint(page), 'shown');
    page.release();
    await page.waitForFunction(() => window.tarnwick.ready, { timeout: 60000 });
    await until(page, (state) => !pending(state) && state, 'the failed start settled');
    await page.waitForFunction(() => window.tarnwickFirstPaint.status === 'gone', { timeout: 30000 });
    assert.equal(await page.evaluate(() => document.getElementById('first-paint')), null);
  });
});
