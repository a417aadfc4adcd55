// Lighthouse (the version web/package-lock.json pins) on the state page of each edition, in Debian's
// Chromium as a phone, against nginx on loopback. Accessibility and best practices must reach 95, and each
// audit that keeps them lower is named; the performance and SEO scores are figures, reported and never held.
//   node --test web/tests/lighthouse.test.mjs   (after scripts/build-web)
// TARNWICK_LIGHTHOUSE_OUT=DIR keeps each edition's full report there as JSON.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'node:test';
import lighthouse from 'lighthouse';
import { open } from './browser.mjs';
import { pending, servedInBrowser, started, tapText, until } from './harness.mjs';

const held = ['accessibility', 'best-practices'];
const categories = ['performance', ...held, 'seo'];

const run = servedInBrowser();

// The audits of a category that count towards its score and did not pass.
function failing(lhr, category) {
  return lhr.categories[category].auditRefs
    .filter((ref) => ref.weight > 0)
    .map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit.score !== null && audit.score < 1)
    .map((audit) => `${audit.id} (${audit.score}): ${audit.title}` +
      (audit.details?.items?.length ? ' ' + JSON.stringify(audit.details.items.slice(0, 3)) : ''));
}

// The all-states edition opens on the state chooser until a state is chosen; from then on it starts on that
// state's page. So a state is chosen first, and the saved settings are kept while the worker and every
// cache go: both editions are measured starting on a state page with no shell in the browser.
async function chooseState(path, state) {
  const { site, browser } = run;
  const page = await open(browser);
  await started(page, site.url + path);
  await tapText(page, state);
  await until(page, (dump) => dump.scenes.current === 'statePage' && !pending(dump), 'the chosen state page');
  await page.evaluate(() => window.tarnwick.saved());
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  await page.evaluate(async () => {
    for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
    for (const name of await caches.keys()) await caches.delete(name);
  });
  const client = await page.createCDPSession();
  await client.send('Network.clearBrowserCache');
  await page.close();
}

const runs = [
  { edition: 'state', path: '/', storage: 'reset' },
  { edition: 'all', path: '/all/', storage: 'kept', before: () => chooseState('/all/', 'Florida') },
];
for (const { edition, path, storage, before: prepare } of runs) {
  it(`Lighthouse on the ${edition} edition's state page`, async (t) => {
    const { site, browser } = run;
    if (prepare) await prepare();
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(site.url + path, {
      port,
      output: 'json',
      logLevel: 'error',
      onlyCategories: categories,
      // A phone's form factor, screen and throttling are Lighthouse's defaults.
      formFactor: 'mobile',
      disableStorageReset: storage === 'kept',
    });
    assert.equal(lhr.runtimeError, undefined, JSON.stringify(lhr.runtimeError));
    // The app had drawn and its accessible layer was there when the rules ran.
    assert.equal(lhr.audits['aria-command-name'].scoreDisplayMode, 'binary', 'no buttons on the audited page');
    if (process.env.TARNWICK_LIGHTHOUSE_OUT)
      writeFileSync(join(process.env.TARNWICK_LIGHTHOUSE_OUT, `lighthouse-${edition}.json`), JSON.stringify(lhr));
    const scores = Object.fromEntries(categories.map((id) => [id, Math.round(lhr.categories[id].score * 100)]));
    t.diagnostic(`lighthouse ${lhr.lighthouseVersion} ${edition}: ${JSON.stringify(scores)}`);
    for (const category of held)
      assert.ok(scores[category] >= 95, `${category} ${scores[category]}:\n${failing(lhr, category).join('\n')}`);
  });
}
