// Without its data server the app says so, shows the jackpots it was last told, and asks again on Retry.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { findText, isData, pending, servedInBrowser, shownTexts, started, tapText, until, visit } from './harness.mjs';

const run = servedInBrowser();

const message = 'No connection. Showing saved results.';
const amounts = (dump) => shownTexts(dump).map((shown) => shown.text).filter((text) => /^\$[\d.,]+ (Million|Billion)$/.test(text));
const settledStatePage = (dump) =>
  dump.scenes.current === 'statePage' && dump.transfers.length > 0 && !pending(dump) && dump;
const announced = (page) =>
  page.evaluate((name) => [...document.querySelectorAll('#accessible-layer [role=status]')]
    .some((element) => element.getAttribute('aria-label') === name), message);

test('a reload with the data server gone says so over the saved jackpots, and Retry with it back fetches afresh', async (t) => {
  const { site, page } = await visit(run, t);
  await started(page, site.url + '/');
  const online = await until(page, (dump) => settledStatePage(dump) && amounts(dump).length > 0 && dump, 'the jackpots');
  assert.equal(findText(online, message), null);
  await page.evaluate(() => window.tarnwick.saved());

  site.fault = (request) => (isData(request) ? 'down' : null);
  await page.reload();
  await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
  const offline = await until(page, (dump) => settledStatePage(dump) && findText(dump, message) && dump, 'the banner');
  assert.ok(offline.transfers.every((transfer) => transfer.status === 'failed'), 'nothing reached the server');
  assert.deepEqual(amounts(offline).sort(), amounts(online).sort());
  assert.ok(findText(offline, 'Retry'));
  await until(page, () => announced(page), 'the banner in the accessible layer');

  site.fault = () => null;
  const before = offline.transfers.length;
  await tapText(page, 'Retry');
  const back = await until(page, (dump) => settledStatePage(dump) && !findText(dump, message) && dump, 'the banner gone');
  const fresh = back.transfers.slice(before);
  assert.ok(fresh.some((transfer) => transfer.url.includes('/lottery/') && transfer.status === 'ok'), JSON.stringify(fresh));
  assert.ok(findText(back, 'Powerball'));
  assert.equal(await announced(page), false);
});
