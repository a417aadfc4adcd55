// The saved folders in IndexedDB: a reload without the data server shows what was cached, a reload in the
// middle of downloads finds each file old or new, and a browser without IndexedDB still runs the app.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { findText, isData, pending, savedFiles, servedInBrowser, shownTexts, started, tapText, until, visit } from './harness.mjs';

const run = servedInBrowser();

// Texts of the clock, which moves between two loads.
const timely = (text) => /^\d{1,2}:\d{2} [AP]M$/.test(text) || text.startsWith('Last Updated');
const steadyTexts = (dump) => shownTexts(dump).map((shown) => shown.text).filter((text) => !timely(text));
const settledStatePage = (dump) =>
  dump.scenes.current === 'statePage' && dump.transfers.length > 0 && !pending(dump) && dump;

test('a reload asks with the validators it saved, and one with the data server gone shows the cached state page', async (t) => {
  const { site, page } = await visit(run, t);
  await started(page, site.url + '/');
  await until(page, settledStatePage, 'the state page');
  await page.evaluate(() => window.tarnwick.saved());
  const first = await savedFiles(page);

  // The data has not changed: each download asks with its file's tag, and the 304s keep every file.
  const asked = [];
  site.fault = (request) => {
    if (isData(request)) asked.push({ url: request.url, tag: request.headers['if-none-match'] });
    return null;
  };
  await page.reload();
  await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
  const online = await until(page, (dump) => settledStatePage(dump) && findText(dump, 'Powerball') && dump, 'the state page again');
  assert.ok(online.transfers.every((transfer) => transfer.status === 'ok'));
  const feeds = asked.filter((request) => request.url.startsWith('/lottery/gamepage.php'));
  assert.ok(feeds.length > 0 && feeds.every((request) => request.tag), JSON.stringify(feeds));
  await page.evaluate(() => window.tarnwick.saved());
  const second = await savedFiles(page);
  for (const path of Object.keys(first).filter((path) => /\/caches\/.*\.rss$/.test(path)))
    assert.equal(second[path], first[path], path);

  site.fault = (request) => (isData(request) ? 'down' : null);
  await page.reload();
  await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
  const offline = await until(page, settledStatePage, 'the state page without its server');
  assert.ok(offline.transfers.every((transfer) => transfer.status === 'failed'), 'nothing reached the server');
  // All the cached rows, with the latest draws' amounts as last told, and the word that the server is gone.
  const said = ['No connection. Showing saved results.', 'Retry'];
  assert.deepEqual(steadyTexts(offline).filter((text) => !said.includes(text)), steadyTexts(online));
  assert.deepEqual(steadyTexts(offline).filter((text) => said.includes(text)), said);
  assert.deepEqual(offline.native.alerts, []);
});

test('a reload in the middle of downloads finds every saved file old or new, never torn', async (t) => {
  const { site, page } = await visit(run, t);
  await started(page, site.url + '/');
  await until(page, settledStatePage, 'the state page');
  await page.evaluate(() => window.tarnwick.saved());
  const old = await savedFiles(page);
  const cached = Object.keys(old).filter((path) => path.includes('/caches/'));
  assert.ok(cached.length >= 3, `the caches hold the catalogue and feeds: ${cached}`);

  // A new edition of every document, still valid JSON; the first two arrive whole, the rest stop halfway.
  // The jackpots' answers go through as they are: the rows ask for them at the same moment as the
  // catalogue, in any order.
  const newer = (text) => text + '\n';
  let answered = 0;
  site.fault = (request) => {
    if (!isData(request) || request.url.startsWith('/lottery/getJackpot.php')) return null;
    answered += 1;
    return answered <= 2 ? { rewrite: (body) => newer(body.toString()) } : 'stall';
  };
  await page.reload();
  await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
  await until(page, (dump) => dump.transfers.filter((transfer) => transfer.status === 'ok').length >= 2 &&
    dump.transfers.some((transfer) => transfer.status === 'pending'), 'two answers in, the rest halfway');
  await page.evaluate(() => window.tarnwick.saved());

  site.fault = (request) => (isData(request) ? 'down' : null);
  await page.reload();
  await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
  const after = await until(page, settledStatePage, 'the state page after the reload');
  assert.deepEqual(after.native.alerts, []);
  const saved = await savedFiles(page);
  let renewed = 0;
  for (const path of Object.keys(saved).filter((path) => path.includes('/caches/'))) {
    assert.ok(path in old, `${path} is a file of the first visit`);
    // The validators index follows the answers: whole, in whatever version they made.
    if (path.endsWith('/etags.json')) {
      assert.doesNotThrow(() => JSON.parse(saved[path]), path);
      continue;
    }
    if (saved[path] === newer(old[path])) renewed += 1;
    else assert.equal(saved[path], old[path], `${path} is the old file or the new one`);
  }
  assert.ok(renewed >= 1, 'the whole answers replaced their files');
});

// A private window: no IndexedDB, or one that refuses to open.
const withoutStorage = [
  { name: 'no IndexedDB', hide: () => Object.defineProperty(window, 'indexedDB', { value: undefined }) },
  {
    name: 'an IndexedDB that refuses to open',
    hide: () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
    },
  },
];

for (const { name, hide } of withoutStorage) {
  test(`with ${name} the app runs from the network, quietly, and keeps nothing`, async (t) => {
    const { site, page } = await visit(run, t);
    await page.evaluateOnNewDocument(hide);
    await started(page, site.url + '/all/');
    await until(page, (dump) => dump.scenes.current === 'feed' && findText(dump, 'Florida'), 'the chooser');
    await tapText(page, 'Florida');
    const state = await until(page, (dump) => settledStatePage(dump) && findText(dump, 'Powerball') && dump,
      'the state page');
    assert.deepEqual(state.native.alerts, []);
    assert.equal(await page.evaluate(() => window.tarnwick.storage), false);
    assert.equal(await page.evaluate(() => document.getElementById('notice').hidden), true);
    const alarming = page.consoleLines.filter((line) => /^(error|warn)/.test(line) && /tarnwick|IndexedDB|IDBFS/i.test(line));
    assert.deepEqual(alarming, []);

    await page.reload();
    await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
    const again = await until(page, (dump) => dump.scenes.current === 'feed' && findText(dump, 'Florida') && dump,
      'the chooser again: the choice was not kept');
    assert.deepEqual(again.native.alerts, []);
  });
}
