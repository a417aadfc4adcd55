// The state edition in Chromium and the desktop app run headless by an automation script, on the same data
// and the same content size: the same texts at the same places.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open } from './browser.mjs';
import { nativeDump, servedInBrowser, shownTexts, started, steady } from './harness.mjs';

const run = servedInBrowser();

// Texts of the clock: the two runs read it at different moments.
const timely = (text) => /^\d{1,2}:\d{2} [AP]M$/.test(text) || text.startsWith('Last Updated');

test('the state page shows the same texts at the same places in Chromium and on the desktop', async (t) => {
  const { site: server, browser } = run;
  const page = await open(browser);
  t.after(() => t.diagnostic(page.consoleLines.filter((line) => !line.includes('GL Driver')).join('\n')));
  await page.emulateTimezone('UTC');
  await started(page, server.url + '/');
  const settled = await steady(
    page, (dump) => dump.scenes.current === 'statePage' && dump.transfers.length > 0, 'the state page with its rows');
  const scale = await page.evaluate(() => window.tarnwick.scale * window.devicePixelRatio);
  // The one difference: in the browser the phone's own status bar is the status bar, so the desktop runs
  // a content taller by its strip, and all below the strip sits lower by it.
  assert.equal(settled.content.statusBarHeight, 0);
  const strip = 20;
  const size = { width: settled.content.width, height: settled.content.height + strip };
  const desktop = await nativeDump({ server: server.url, size, scale, script: 'settle\n' });
  assert.equal(desktop.content.statusBarHeight, strip);

  assert.equal(settled.content.width, desktop.content.width);
  assert.equal(settled.scenes.current, desktop.scenes.current);
  const texts = (dump) => shownTexts(dump).filter((shown) => !timely(shown.text));
  const inBrowser = texts(settled);
  const onDesktop = texts(desktop);
  assert.deepEqual(inBrowser.map((shown) => shown.text), onDesktop.map((shown) => shown.text));
  for (let i = 0; i < onDesktop.length; i++) {
    const [a, b] = [inBrowser[i], onDesktop[i]];
    assert.ok(Math.abs(a.left - b.left) <= 1 && Math.abs(a.top - (b.top - strip)) <= 1,
      `"${a.text}" at ${a.left},${a.top} in the browser, ${b.left},${b.top} on the desktop`);
  }
});
