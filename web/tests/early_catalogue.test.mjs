// A first visit asks for the catalogue while the WebAssembly downloads, and the app takes that answer in
// place of asking again; a visit with the catalogue saved leaves the asking to the app, with its validator.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pending, servedInBrowser, until, visit } from './harness.mjs';

const run = servedInBrowser();

test('the first visit asks for the catalogue once, before the WebAssembly has arrived', async (t) => {
  const { site, page } = await visit(run, t);
  const catalogue = [];
  site.fault = (request) => {
    if (request.url.startsWith('/lottery/xmltojson.php')) catalogue.push(request.headers['if-none-match'] || null);
    return null;
  };
  // Slow enough that the WebAssembly takes a few seconds to arrive; the moments come from the browser.
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions',
    { offline: false, latency: 40, downloadThroughput: 400 * 1024, uploadThroughput: 400 * 1024 });
  const sent = new Map();
  const finished = new Map();
  const urls = new Map();
  client.on('Network.requestWillBeSent', (event) => {
    urls.set(event.requestId, event.request.url);
    if (!sent.has(event.request.url)) sent.set(event.request.url, event.timestamp);
  });
  client.on('Network.loadingFinished', (event) => finished.set(urls.get(event.requestId), event.timestamp));

  await page.goto(site.url + '/');
  await page.waitForFunction(() => window.tarnwick.ready, { timeout: 60000 });
  const listed = await until(page, (dump) => dump.scenes.current === 'statePage' && !pending(dump) && dump, 'the state page');
  assert.ok(listed.transfers.some((transfer) => transfer.url.endsWith('/lottery/xmltojson.php') && transfer.status === 'ok'));
  const wasm = [...finished.keys()].find((url) => /\/tarnwick\.[0-9a-f]{12}\.wasm$/.test(url));
  const asked = [...sent.keys()].find((url) => url.endsWith('/lottery/xmltojson.php'));
  assert.ok(wasm && asked, JSON.stringify([...sent.keys()]));
  assert.ok(sent.get(asked) < finished.get(wasm), 'asked while the WebAssembly was on its way');
  // Asked once without a tag: the app took the early answer (a later refresh asks with the tag it saved).
  assert.equal(catalogue.filter((tag) => !tag).length, 1, JSON.stringify(catalogue));

  // With the catalogue saved, the app asks for it itself, with the tag it saved.
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.evaluate(() => window.tarnwick.saved());
  catalogue.length = 0;
  await page.reload();
  await page.waitForFunction(() => window.tarnwick.ready, { timeout: 60000 });
  await until(page, (dump) => dump.scenes.current === 'statePage' && !pending(dump) && dump, 'the state page again');
  assert.ok(catalogue.length >= 1 && catalogue.every((tag) => tag), JSON.stringify(catalogue));
});
