// On a slow network the splash shows how much of the app has arrived, rising, until the first frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open } from './browser.mjs';
import { servedInBrowser } from './harness.mjs';

const run = servedInBrowser();

test('the splash shows the download rising to the whole app before the first frame', async (t) => {
  const context = await run.browser.createBrowserContext();
  const page = await open(context);
  t.after(async () => {
    t.diagnostic(page.consoleLines.join('\n'));
    await context.close();
  });
  // Every value the bar takes, kept from the page's first script on.
  await page.evaluateOnNewDocument(() => {
    window.shownProgress = [];
    new MutationObserver(() => {
      const bar = document.getElementById('splash-progress');
      if (bar && window.shownProgress.at(-1) !== bar.value) window.shownProgress.push(bar.value);
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['value'] });
  });
  // Slow enough that the WebAssembly takes a few seconds to arrive.
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions',
    { offline: false, latency: 40, downloadThroughput: 300 * 1024, uploadThroughput: 300 * 1024 });

  await page.goto(run.site.url + '/');
  await page.waitForFunction(() => {
    const bar = document.getElementById('splash-progress');
    return bar && bar.value > 0 && bar.value < 1 && !window.tarnwick.ready;
  }, { timeout: 60000 });
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.waitForFunction(() => window.tarnwick.ready, { timeout: 60000 });

  const { shown, arrived, expected, splashHidden } = await page.evaluate(() => ({
    shown: window.shownProgress,
    arrived: window.tarnwickDownload.arrived,
    expected: window.tarnwickDownload.expected,
    splashHidden: document.getElementById('splash').hidden,
  }));
  assert.ok(shown.length >= 2, JSON.stringify(shown));
  for (let i = 1; i < shown.length; i++) assert.ok(shown[i] >= shown[i - 1], 'never falls back: ' + JSON.stringify(shown));
  // Every byte expected came, and no more: the sizes the page counts against are the files it loads.
  assert.equal(arrived, expected);
  assert.ok(splashHidden);
});
