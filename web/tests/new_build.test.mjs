// How a new build of an edition reaches a returning user: the worker of the build in place keeps serving a
// visit under way and its reloads, and the new one takes over at the next start, dropping the old cache.
// Chromium holds a registration's first update for about a minute after it was installed, so this waits
// that long; it runs beside the other web tests.
//   node --test web/tests/new_build.test.mjs   (after scripts/build-web)
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launch } from './browser.mjs';
import { serve } from './harness.mjs';
import { controllingWorker, openPage, settled, workerVersions } from './installed.mjs';

test('a new build waits for the next start: a reload keeps the running one', async (t) => {
  const browser = await launch();
  const own = await serve();
  try {
    const workers = await workerVersions(browser);
    const first = await openPage(browser, own.url + '/');
    t.after(() => t.diagnostic(first.consoleLines.join('\n')));
    await controllingWorker(first);
    const cachesOf = (page) => page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('tarnwick-')));
    const [running] = await cachesOf(first);

    // Another build in place: its page says so, its worker carries another version.
    const put = (file, edit) => {
      const path = join(own.site, file);
      writeFileSync(path, edit(readFileSync(path, 'utf8')));
      for (const packed of ['.gz', '.br']) rmSync(path + packed, { force: true });
    };
    put('index.html', (text) => text.replace('<title>', '<meta name="tarnwick-build" content="next"><title>'));
    put('service_worker.js', (text) => text.replace(/"version":"([0-9a-f]+)"/, '"version":"$1next"'));
    const isNext = (page) => page.evaluate(() => document.querySelector('meta[name="tarnwick-build"]') !== null);

    // The browser looks for a new worker now and then; here at once.
    await first.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await first.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration.waiting !== null && registration.waiting.state === 'installed';
    }, { timeout: 120000 });
    const waiting = await workers.until(
      (versions) => [...versions.values()].find((version) => version.status === 'installed'), 'the waiting worker');
    await first.reload({ waitUntil: 'load' });
    await settled(first);
    assert.equal(await isNext(first), false, 'the new build took over a running visit');
    assert.ok((await cachesOf(first)).includes(running));

    // The next start, once the app's pages are closed: the browser hands over to the waiting worker only
    // after it has let the closed page go, a moment that load moves.
    await first.close();
    await workers.until((versions) => versions.get(waiting.versionId).status === 'activated',
      'the waiting worker to take over');
    const next = await openPage(browser, own.url + '/');
    assert.equal(await isNext(next), true);
    // Its worker dropped the old build's cache when it took over.
    assert.deepEqual(await cachesOf(next), [running + 'next']);
  } finally {
    await browser.close();
    await own.stop();
  }
});
