// The browser editions as apps a phone keeps, in Debian's headless Chromium against nginx on loopback:
// Chromium's own installability verdict, the service worker, the start with the server gone, and the page
// used through its accessible layer alone.
//   node --test web/tests/installed_app.test.mjs   (after scripts/build-web)
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { axeViolations } from './axe.mjs';
import { launch, open, phone } from './browser.mjs';
import { dumpOf, serve, until } from './harness.mjs';
import { controllingWorker, openPage, sceneIs, settled, spoken } from './installed.mjs';
import { hexColor } from '../installable.mjs';

const editions = [
  { edition: 'state', path: '/', firstScene: 'statePage' },
  { edition: 'all', path: '/all/', firstScene: 'feed' },
];

let site;
before(async () => {
  site = await serve();
});
after(async () => {
  await site?.stop();
});

const focused = (page) => page.evaluate(() => document.activeElement.getAttribute('aria-label'));

describe('installable and offline', () => {
  for (const { edition, path, firstScene } of editions) {
    it(`the ${edition} edition: installable, its worker controls it, a repeat visit takes the shell from it`, async (t) => {
      const browser = await launch();
      try {
        const page = await openPage(browser, site.url + path);
        t.after(() => t.diagnostic(page.consoleLines.join('\n')));
        const client = await page.createCDPSession();
        const manifest = await client.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        assert.equal(new URL(manifest.url).pathname, path + 'manifest.webmanifest');
        const worker = await controllingWorker(page);
        assert.equal(worker.state, 'activated');
        assert.equal(worker.scope, site.url + path);
        const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);

        // The manifest's colour is the bar's, as the running app reports it.
        const declared = JSON.parse(await (await fetch(manifest.url)).text());
        assert.equal(declared.theme_color, hexColor((await dumpOf(page)).context.firstColor));
        assert.equal(await page.$eval('meta[name="theme-color"]', (meta) => meta.content), declared.theme_color);

        // The repeat visit: every file of the shell comes from the worker; only the data goes out.
        const network = await page.createCDPSession();
        await network.send('Network.enable');
        const sent = new Map();
        network.on('Network.responseReceived', ({ requestId, response }) => {
          if (!response.fromServiceWorker) sent.set(requestId, { path: new URL(response.url).pathname, bytes: 0 });
        });
        network.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
          if (sent.has(requestId)) sent.get(requestId).bytes = encodedDataLength;
        });
        await page.reload({ waitUntil: 'load' });
        await settled(page);
        assert.equal((await dumpOf(page)).scenes.current, firstScene);
        const shell = [...sent.values()].filter((request) => !request.path.startsWith('/lottery/'));
        assert.deepEqual(shell.map((request) => request.path), [], 'shell files fetched again');
        const data = [...sent.values()].reduce((sum, request) => sum + request.bytes, 0);
        t.diagnostic(`repeat visit of ${path}: 0 shell bytes, ${data} bytes of data documents`);
      } finally {
        await browser.close();
      }
    });
  }

  it('a reload with the server stopped shows the state page from the worker and the saved files', async (t) => {
    const browser = await launch();
    const own = await serve();
    try {
      const page = await openPage(browser, own.url + '/');
      t.after(() => t.diagnostic(page.consoleLines.join('\n')));
      await controllingWorker(page);
      const before = await dumpOf(page);
      await page.evaluate(() => window.tarnwick.saved());
      await page.waitForFunction(() => window.tarnwickSavedFirstPaint.keptMark !== null, { timeout: 60000 });
      await own.stop();
      await page.reload({ waitUntil: 'load' });
      await settled(page);
      const afterReload = await dumpOf(page);
      assert.equal(afterReload.scenes.current, 'statePage');
      // The page's own picture of the saved data came first, the network gone (web/saved_first_paint.js).
      assert.equal(await page.evaluate(() => window.tarnwickFirstPaint.status), 'gone');
      // The same rows as before, the jackpots as last told, but for the clock's texts; and the word that the
      // server is not there.
      const offline = ['"text":"No connection. Showing saved results."', '"text":"Retry"'];
      const texts = (state) => JSON.stringify(state.stage).match(/"text":"[^"]*"/g)
        .filter((text) => !/Last Updated|:\d\d [AP]M/.test(text));
      assert.deepEqual(texts(afterReload).filter((text) => !offline.includes(text)), texts(before));
      assert.deepEqual(texts(afterReload).filter((text) => offline.includes(text)), offline);
      assert.deepEqual(afterReload.native.alerts, []);
      const row = (await spoken(page)).find((node) => node.role === 'button' && /^Powerball, /.test(node.name));
      assert.ok(row);

      // The first start fetched every game's feed, so its page shows; a draw's payouts were never fetched,
      // so their overlay says they are not available, with no outage alert over it.
      await page.focus(`[aria-label="${row.name}"]`);
      await page.keyboard.press('Enter');
      await sceneIs(page, 'gamePage');
      assert.deepEqual((await dumpOf(page)).native.alerts, []);
      const draw = (await spoken(page)).find((node) => node.role === 'button' && /Click For Payouts$/.test(node.name));
      await page.focus(`[aria-label="${draw.name}"]`);
      await page.keyboard.press('Enter');
      const notAvailable = 'Payout information is not avaialble at this time.';
      const payouts = await until(page, (dump) => dump.scenes.overlay === 'payouts' &&
        dump.transfers.some((transfer) => transfer.url.includes('payouts.php') && transfer.status === 'failed') &&
        !dump.transfers.some((transfer) => transfer.url.includes('payouts.php') && transfer.status === 'pending') &&
        dump, 'the payouts overlay after its download failed');
      assert.deepEqual(payouts.native.alerts, []);
      await page.evaluate(() => window.tarnwick.accessibleLayer.update());
      const overlay = await spoken(page);
      assert.ok(overlay.some((node) => node.name?.includes(notAvailable)), JSON.stringify(overlay));
    } finally {
      await browser.close();
      await own.stop();
    }
  });

  // The page picks its images by its width and density at each start, so a turned phone draws other
  // variants than the visit that installed the worker.
  const turns = [
    { from: { width: 360, height: 740 }, to: { width: 740, height: 360 } },
    { from: { width: 740, height: 360 }, to: { width: 360, height: 740 } },
  ];
  for (const { from, to } of turns) {
    it(`a start offline at ${to.width}x${to.height} after a visit at ${from.width}x${from.height} shows the state page`, async (t) => {
      const browser = await launch();
      const own = await serve();
      try {
        const page = await open(browser);
        t.after(() => t.diagnostic(page.consoleLines.join('\n')));
        await page.setViewport({ ...phone, ...from, deviceScaleFactor: 2 });
        await page.goto(own.url + '/', { waitUntil: 'load' });
        await settled(page);
        await controllingWorker(page);
        await page.evaluate(() => window.tarnwick.saved());
        await own.stop();
        await page.setViewport({ ...phone, ...to, deviceScaleFactor: 2 });
        await page.reload({ waitUntil: 'load' });
        await settled(page);
        assert.equal((await dumpOf(page)).scenes.current, 'statePage');
      } finally {
        await browser.close();
        await own.stop();
      }
    });
  }
});

describe('used through the accessible layer alone', () => {
  let browser, page;
  before(async () => {
    browser = await launch();
    page = await openPage(browser, site.url + '/');
  });
  after(async () => {
    await browser?.close();
  });

  const hasButton = (nodes, name) => nodes.some((node) => node.role === 'button' && node.name === name);

  it('reads the state page, and Enter on a focused game row opens its game page', async () => {
    const nodes = await spoken(page);
    for (const name of ['Refresh', 'Menu']) assert.ok(hasButton(nodes, name), `${name} in ${JSON.stringify(nodes)}`);
    assert.ok(nodes.some((node) => node.role === 'heading' && node.name === 'New York'));
    const row = nodes.find((node) => node.role === 'button' &&
      /^Powerball, \w+day, \w+ \d+, \d{4}, .*(\d\d ){5}Powerball \d\d, .*Jackpot: \$/.test(node.name));
    assert.ok(row, JSON.stringify(nodes));
    await page.focus(`[aria-label="${row.name}"]`);
    await page.keyboard.press('Enter');
    await sceneIs(page, 'gamePage');
    const game = await spoken(page);
    assert.ok(game.some((node) => node.role === 'heading' && node.name === 'Powerball'));
    for (const name of ['Back', 'Refresh', 'Menu']) assert.ok(hasButton(game, name), `${name} in ${JSON.stringify(game)}`);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.tagName, document.activeElement.textContent]),
      ['H1', 'Powerball'], 'focus on the new page\'s title');
    assert.deepEqual(await axeViolations(page), []);
  });

  it('Tab walks the bar and then the draws, from the title on', async () => {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const order = [await focused(page)];
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused(page));
    }
    assert.deepEqual(order.slice(0, 3), ['Back', 'Refresh', 'Menu']);
    assert.match(order[3], /^\w+day, \w+ \d+, \d{4}, /);
  });

  it('opens a draw\'s payouts as a table, and Escape closes them', async () => {
    const draw = (await spoken(page)).find((node) => node.role === 'button' && /Click For Payouts$/.test(node.name));
    assert.ok(draw);
    await page.focus(`[aria-label="${draw.name}"]`);
    await page.keyboard.press('Enter');
    await sceneIs(page, 'gamePage', 'payouts');
    const overlay = await spoken(page);
    assert.ok(overlay.some((node) => node.role === 'dialog' && /^Payouts: /.test(node.name)));
    assert.ok(hasButton(overlay, 'Close'));
    for (const name of ['Match', 'Prize', 'Winners'])
      assert.ok(overlay.some((node) => node.role === 'columnheader' && node.name === name), JSON.stringify(overlay));
    assert.ok(!overlay.some((node) => node.name === 'Back'), 'the page beneath is still exposed');
    assert.equal(await focused(page), 'Close');
    assert.deepEqual(await axeViolations(page), []);

    await page.keyboard.press('Escape');
    await sceneIs(page, 'gamePage', '');
    assert.equal(await focused(page), draw.name);
  });
});
