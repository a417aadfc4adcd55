// Alerts with the installed app closed, in Debian's headless Chromium: the player turns them on in the
// app's Alerts page, the page closes, a new Powerball draw is published, the browser's periodic sync
// wakes the worker, and its notifications say the draw, the jackpot and what a saved line won; a tap on
// one opens the game's page. And the page that says so when the browser refuses.
//   node --test web/tests/alerts.test.mjs   (after scripts/build-web)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { launch, open } from './browser.mjs';
import { dumpOf, findImage, findText, front, isData, sampleData, serve, shownTexts, tap, tapText, until } from './harness.mjs';
import { controllingWorker, openPage, sceneIs } from './installed.mjs';

let site;
before(async () => {
  site = await serve();
});
after(async () => {
  await site?.stop();
});

// The edition's saved documents folder as IndexedDB keeps it for the app.
async function saveDocument(page, name, record) {
  await page.evaluate(async (name, text) => {
    const edition = window.tarnwick.edition;
    const db = await new Promise((done, fail) => {
      const opening = indexedDB.open('/' + edition);
      opening.onsuccess = () => done(opening.result);
      opening.onerror = () => fail(opening.error);
    });
    const transaction = db.transaction(['FILE_DATA'], 'readwrite');
    transaction.objectStore('FILE_DATA').put(
      { timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text) },
      `/${edition}/documents/${name}`);
    await new Promise((done) => (transaction.oncomplete = done));
    db.close();
  }, name, JSON.stringify(record));
}

async function openAlertsPage(page) {
  await tap(page, await until(page, (dump) => findImage(dump, 'images/menu.png'), 'the menu button'));
  await until(page, (dump) => findText(dump, 'Alerts'), 'the menu');
  await tapText(page, 'Alerts');
  await sceneIs(page, 'alerts');
}

// A choice of Powerball, the first game listed: the first such text under its heading.
async function tapChoice(page, caption) {
  const point = await until(page, (dump) => {
    const texts = shownTexts(dump);
    const heading = texts.findIndex((shown) => shown.text === 'Powerball');
    return heading >= 0 && texts.slice(heading).find((shown) => shown.text === caption);
  }, `Powerball's "${caption}"`);
  await tap(page, point);
}

// The grant lasts as long as its DevTools session: the session is kept until the browser closes.
async function grant(browser, origin, permissions) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.grantPermissions', { origin, permissions });
  return session;
}

// The worker's own mark of what it saw of a game, read from a page of the origin.
const seenBy = (page, gameId) => page.evaluate(async (gameId) => {
  const db = await new Promise((done) => {
    const opening = indexedDB.open(`tarnwick-alerts-${window.tarnwick.edition}`);
    // The worker makes its database; a look from here must not make an empty one first.
    opening.onupgradeneeded = () => opening.transaction.abort();
    opening.onsuccess = () => done(opening.result);
    opening.onerror = () => done(null);
  });
  if (!db) return null;
  try {
    if (!db.objectStoreNames.contains('seen')) return null;
    return await new Promise((done) => {
      const request = db.transaction(['seen'], 'readonly').objectStore('seen').get(gameId);
      request.onsuccess = () => done(request.result || null);
      request.onerror = () => done(null);
    });
  } finally {
    db.close();
  }
}, gameId);

it('with the app closed, a new Powerball draw raises its notifications, and a tap opens its page', async (t) => {
  const served = await front(site.url);
  const browser = await launch();
  try {
    await grant(browser, served.url, ['notifications', 'periodicBackgroundSync']);
    const page = await openPage(browser, served.url + '/');
    t.after(() => t.diagnostic(page.consoleLines.join('\n')));
    await controllingWorker(page);
    // A saved Powerball line, as My Numbers keeps it; the app reads it at its next start.
    await page.evaluate(() => window.tarnwick.saved());
    await saveDocument(page, 'tickets.json', { 101: [{ numbers: [11, 21, 27, 1, 2], bonus: 24 }] });
    await page.reload({ waitUntil: 'load' });
    await sceneIs(page, 'statePage');

    await openAlertsPage(page);
    await tapChoice(page, 'New results');
    await until(page, (dump) => findText(dump, 'On'), 'New results on');
    for (const step of ['$100 Million', '$200 Million', '$300 Million', '$500 Million']) {
      await tapChoice(page, 'Jackpot over');
      await until(page, (dump) => findText(dump, step), step);
    }
    await tapChoice(page, 'My numbers won');
    // The worker's first check of the game marks what it sees, and tells nothing.
    let seen = null;
    for (const end = Date.now() + 30000; !seen && Date.now() < end;) {
      seen = await seenBy(page, '101');
      if (!seen) await new Promise((done) => setTimeout(done, 100));
    }
    assert.ok(seen, "the worker's mark of Powerball");
    const registration = await page.evaluate(async () => {
      const ready = await navigator.serviceWorker.ready;
      return { tags: await ready.periodicSync.getTags(), shown: (await ready.getNotifications()).length };
    });
    assert.deepEqual(registration, { tags: ['tarnwick-alerts'], shown: 0 });
    const said = shownTexts(await dumpOf(page)).map((shown) => shown.text);
    assert.ok(!said.some((text) => /refused|no background|cannot show/.test(text)), said.join(' | '));
    await page.evaluate(() => window.tarnwick.saved());
    await page.close();

    // The next draw is published: the feed gains it, and its payouts come with it.
    const feed = JSON.parse(readFileSync(join(sampleData, 'feeds', '101.json'), 'utf8'));
    const last = new Date(feed[0].date + 'T12:00:00Z');
    const date = new Date(last.getTime() + 2 * 86400000).toISOString().slice(0, 10);
    assert.ok(date > seen.date);
    const published = [{ date, lastDrawNumbers: '11-21-27-36-62,Powerball: 24,Power Play: 2x', nextJackpot: '500000000' }, ...feed];
    const payouts = readFileSync(join(sampleData, 'payouts', '101', feed[0].date + '.json'));
    const answer = (body) => (response) => {
      response.writeHead(200, { 'content-type': 'application/json', 'cache-control': 'no-store' });
      response.end(body);
    };
    served.fault = (request) => {
      if (!isData(request)) return null;
      if (request.url === '/lottery/gamepage.php?gameId=101') return answer(JSON.stringify(published));
      if (request.url === `/lottery/payouts.php?gameId=101&date=${date}`) return answer(payouts);
      return null;
    };

    // The browser's periodic sync, as it would come at its own pace.
    const watcher = await browser.newPage();
    const devtools = await watcher.createCDPSession();
    const registered = new Promise((done) => devtools.on('ServiceWorker.workerRegistrationUpdated', ({ registrations }) => {
      const ours = registrations.find((each) => each.scopeURL === served.url + '/' && !each.isDeleted);
      if (ours) done(ours.registrationId);
    }));
    await devtools.send('ServiceWorker.enable');
    const registrationId = await registered;
    await devtools.send('ServiceWorker.dispatchPeriodicSyncEvent',
      { origin: served.url, registrationId, tag: 'tarnwick-alerts' });

    const workerTarget = await browser.waitForTarget(
      (target) => target.type() === 'service_worker' && target.url().startsWith(served.url + '/'));
    const worker = await workerTarget.worker();
    let notifications = [];
    for (const end = Date.now() + 30000; notifications.length < 3 && Date.now() < end;) {
      notifications = await worker.evaluate(async () => (await self.registration.getNotifications())
        .map((shown) => ({ title: shown.title, data: shown.data })));
      if (notifications.length < 3) await new Promise((done) => setTimeout(done, 100));
    }
    assert.deepEqual(notifications.map((shown) => shown.title).sort(), [
      'Powerball jackpot: $500 Million',
      'Powerball: 11 21 27 36 62 + 24',
      'Your Powerball line matched 3 + Powerball: $100',
    ]);
    for (const { data } of notifications) assert.deepEqual(data, { gameId: '101', url: served.url + '/?alert=101' });
    const worked = await worker.evaluate(async () => (await caches.keys()).length);
    assert.equal(worked, 1, 'the worker keeps its shell cache alone');

    // A tap with no page open opens the app at the notification's address, on the game's page.
    const opened = await open(browser);
    await opened.goto(notifications[0].data.url, { waitUntil: 'load' });
    await sceneIs(opened, 'gamePage');
    const game = await dumpOf(opened);
    assert.ok(findText(game, 'Powerball'), 'the game page of Powerball');
  } finally {
    await browser.close();
    await served.stop();
  }
});

// What the page says when the browser refuses notifications, and when it allows them but never wakes
// the worker to check (no periodic background sync for this site).
const refusals = [
  { name: 'refused', setting: 'denied',
    said: 'The browser refused notifications. Allow them for this site in its settings to get alerts.' },
  { name: 'no background checks', setting: 'granted',
    said: 'This browser offers no background checks: alerts come only when the app is opened.' },
];
for (const { name, setting, said } of refusals) {
  it(`the Alerts page says so: ${name}`, async (t) => {
    const browser = await launch();
    try {
      const session = await browser.target().createCDPSession();
      await session.send('Browser.setPermission', { origin: site.url, permission: { name: 'notifications' }, setting });
      await session.send('Browser.setPermission',
        { origin: site.url, permission: { name: 'periodic-background-sync' }, setting: 'denied' });
      const page = await openPage(browser, site.url + '/');
      t.after(() => t.diagnostic(page.consoleLines.join('\n')));
      await openAlertsPage(page);
      await tapChoice(page, 'New results');
      await until(page, (dump) => findText(dump, said), said);
    } finally {
      await browser.close();
    }
  });
}
