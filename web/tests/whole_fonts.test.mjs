// The page's font faces are cut down to the characters the app's texts use: a name from the data with
// another character fetches the whole face of its font, and only that one, and the name is drawn again
// with it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { findText, isData, servedInBrowser, started, until, visit } from './harness.mjs';

const run = servedInBrowser();

test('a name with a character outside the cut faces brings its whole face and is drawn with it', async (t) => {
  // Zhe is in every face of the package, not in their cut.
  const name = 'Mega Millions \u0416';
  const { site, page } = await visit(run, t, (request) =>
    (isData(request) ? { rewrite: (body) => body.toString().replaceAll('"Mega Millions"', '"Mega Millions \\u0416"') } : null));
  // The worker would answer from its copy, out of the page's sight.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  const held = [];
  page.on('request', (request) => {
    if (request.url().includes('/whole-fonts/')) held.push(request);
    else request.continue();
  });

  await started(page, site.url + '/');
  const bounds = await until(page, (dump) => dump.scenes.current === 'statePage' && findText(dump, name),
    'the state page');
  await until(page, () => held.length > 0, 'the whole face asked for');
  const scale = await page.evaluate(() => window.tarnwick.scale);
  const { left, top, right, bottom } = bounds;
  const clip = { x: left * scale, y: top * scale, width: (right - left) * scale, height: (bottom - top) * scale };
  const cut = Buffer.from(await page.screenshot({ clip }));

  for (const request of held) request.continue();
  // The name as the whole face draws it: the character's box of the cut face gives way to its glyph.
  const end = Date.now() + 20000;
  let whole = cut;
  while (whole.equals(cut)) {
    assert.ok(Date.now() < end, 'the name was not drawn again with the whole face');
    await new Promise((done) => setTimeout(done, 100));
    whole = Buffer.from(await page.screenshot({ clip }));
  }
  assert.equal(held.length, 1, `one face asked for: ${held.map((request) => request.url())}`);
  assert.ok(findText(await page.evaluate(() => window.tarnwick.dump()), name), 'the name is still shown');
});

test("a name with the feeds' punctuation and signs is drawn from the cut faces", async (t) => {
  // Two names, each short enough to be drawn whole in its row (in Bebas Neue, which has no card suits).
  const names = new Map([
    ['Powerball', 'Powerball\u00ae \u2013 \u201c\u20ac\u2026\u00d7\u00b7\u201d'],
    ['Mega Millions', 'Mega Millions\u2122 \u2018\u00a9\u2014\u2019'],
  ]);
  const renamed = (body) => [...names].reduce((text, [from, to]) =>
    text.replaceAll(JSON.stringify(from), JSON.stringify(to)), body.toString());
  const { site, page } = await visit(run, t, (request) => (isData(request) ? { rewrite: renamed } : null));
  await page.setBypassServiceWorker(true);
  const asked = [];
  page.on('request', (request) => asked.push(request.url()));

  await started(page, site.url + '/');
  await until(page, (dump) => dump.scenes.current === 'statePage' && [...names.values()].every((name) => findText(dump, name)),
    'the state page');
  // A face is asked for as the text is first laid out, so by a frame after it the request is out.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  assert.deepEqual(asked.filter((url) => url.includes('/whole-fonts/')), []);
});
