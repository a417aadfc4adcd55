// A visit with saved data shows the first screen as the app drew it last from the same data, before its
// first frame, and the app's rows replace it unchanged; a picture of another screen, of other saved data,
// or one that does not decode is not shown, and the start goes on as without one.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { phone } from './browser.mjs';
import { differingShare, heldBack } from './first_screen.mjs';
import { findText, pending, servedInBrowser, shownTexts, steady, tapText, until } from './harness.mjs';

const run = servedInBrowser();

const statePage = (dump) => dump.scenes.current === 'statePage' && shownTexts(dump).some((text) => /^Powerball/.test(text.text));

// A first visit left to settle until the page has kept its picture of the state page, then a reload with
// the WebAssembly held back: its first screen is whatever the page shows before the app.
async function keptThenReloaded(t, change = async () => {}) {
  const page = await heldBack(run.browser, t);
  page.release();
  await page.goto(run.site.url + '/');
  await steady(page, statePage, 'the state page', 60000);
  await page.waitForFunction(() => window.tarnwickSavedFirstPaint.keptMark !== null, { timeout: 60000 });
  await change(page);
  page.asked.length = 0;
  page.hold();
  await page.reload();
  await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
  return page;
}

// The stored record, changed in place by edit(record) in the page.
const editRecord = (edit) => (page) => page.evaluate(async (source) => {
  const db = await new Promise((done, fail) => {
    const open = indexedDB.open('tarnwick-first-screen');
    open.onsuccess = () => done(open.result);
    open.onerror = () => fail(open.error);
  });
  const store = db.transaction(['pictures'], 'readwrite').objectStore('pictures');
  await new Promise((done, fail) => {
    const get = store.get('state');
    get.onsuccess = () => {
      const put = store.put(new Function('record', source)(get.result), 'state');
      put.onsuccess = done;
      put.onerror = () => fail(put.error);
    };
  });
  db.close();
}, edit);

describe('the first screen as the app drew it last', () => {
  it('a repeat visit shows it before the app starts, and the app\'s rows replace it unchanged', async (t) => {
    const page = await keptThenReloaded(t);
    assert.equal(await page.evaluate(() => window.tarnwickFirstPaint.status), 'shown');
    const told = await page.evaluate(() => ({
      headings: [...document.querySelectorAll('#first-paint h1')].map((element) => element.textContent),
      lines: [...document.querySelectorAll('#first-paint p')].map((element) => element.textContent),
      ready: window.tarnwick.ready,
    }));
    assert.equal(told.ready, false);
    assert.deepEqual(told.headings, ['New York']);
    assert.ok(told.lines.some((line) => /^Powerball, /.test(line)), JSON.stringify(told));
    // Only the saved picture: a visit with saved data never asks for the published one.
    assert.ok(!page.asked.some((asked) => asked.startsWith('/first-paint/')), JSON.stringify(page.asked));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const picture = await page.screenshot({ type: 'png' });

    page.release();
    await page.waitForFunction(() => window.tarnwick.rowsShownMs > 0, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.tarnwickFirstPaint.status), 'gone');
    assert.equal(await page.evaluate(() => document.getElementById('first-paint')), null);
    const dump = await steady(page, (state) => statePage(state) && !pending(state), 'the state page again', 60000);
    const frame = await page.screenshot({ type: 'png' });

    // Left out: the time of the last fetch, which the reload's own fetch renews.
    const deviceScale = await page.evaluate(() => window.tarnwick.scale * window.devicePixelRatio);
    const band = ([top, bottom]) => [Math.floor(top * deviceScale) - 2, Math.ceil(bottom * deviceScale) + 2];
    const skipped = shownTexts(dump).filter((shown) => /^Last Updated /.test(shown.text))
      .map((text) => band([text.top, text.bottom]));
    const share = await differingShare(page, picture, frame, skipped);
    // The canvas's own pixels: another page, other rows or a moved layout differ in many times more.
    assert.ok(share < 0.01, `${(share * 100).toFixed(2)}% of the pixels differ`);
  });

  const notShown = [
    { name: 'another viewport', change: (page) => page.setViewport({ ...phone, width: 360, height: 740 }) },
    { name: 'another density', change: (page) => page.setViewport({ ...phone, deviceScaleFactor: 2 }) },
    {
      // As a write of another tab, or a change the app made after the picture: the saved folders' times move.
      name: 'saved folders written since',
      change: (page) => page.evaluate(async () => {
        const db = await new Promise((done) => {
          const open = indexedDB.open('/state');
          open.onsuccess = () => done(open.result);
        });
        const store = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
        const path = '/state/documents/settings.json';
        await new Promise((done) => {
          const get = store.get(path);
          get.onsuccess = () => {
            store.put({ ...get.result, timestamp: new Date(get.result.timestamp.getTime() + 1000) }, path).onsuccess = done;
          };
        });
        db.close();
      }),
    },
    { name: 'a picture that does not decode', change: editRecord('return { ...record, blob: new Blob(["not a picture"], { type: "image/png" }) };') },
    { name: 'a record without its reader\'s lines', change: editRecord('return { ...record, about: { ...record.about, lines: null } };') },
    { name: 'a record of another shape', change: editRecord('return "a picture";') },
  ];
  for (const { name, change } of notShown) {
    it(`${name}: no picture, the app starts from the saved data and keeps one for the next start`, async (t) => {
      const page = await keptThenReloaded(t, change);
      assert.equal(await page.evaluate(() => window.tarnwickFirstPaint.status), 'skipped');
      assert.equal(await page.evaluate(() => document.getElementById('first-paint')), null);
      page.release();
      await page.waitForFunction(() => window.tarnwick.rowsShownMs > 0, { timeout: 60000 });
      const dump = await steady(page, statePage, 'the state page', 60000);
      assert.deepEqual(dump.native.alerts, []);
      assert.ok(!page.consoleLines.some((line) => /^(error|pageerror)/.test(line)), page.consoleLines.join('\n'));

      await page.waitForFunction(() => window.tarnwickSavedFirstPaint.keptMark !== null, { timeout: 60000 });
      page.hold();
      await page.reload();
      await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.tarnwickFirstPaint.status), 'shown');
      page.release();
    });
  }

  it('a state chosen in the chooser since its picture was kept starts without it', async (t) => {
    const page = await heldBack(run.browser, t);
    page.release();
    await page.goto(run.site.url + '/all/');
    await steady(page, (dump) => dump.scenes.current === 'feed' && findText(dump, 'Florida'), 'the chooser', 60000);
    await page.waitForFunction(() => window.tarnwickSavedFirstPaint.keptMark !== null, { timeout: 60000 });
    await tapText(page, 'Florida');
    // Loaded, not still: a wheel may turn on it.
    await until(page, (dump) => statePage(dump) && !pending(dump), 'Florida\'s state page', 60000);
    await page.evaluate(() => window.tarnwick.saved());
    page.hold();
    await page.reload();
    await page.waitForFunction(() => window.tarnwickFirstPaint.status !== 'waiting', { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.tarnwickFirstPaint.status), 'skipped');
    page.release();
    await until(page, (dump) => statePage(dump) && !pending(dump), 'Florida\'s state page after the reload', 60000);
  });
});
