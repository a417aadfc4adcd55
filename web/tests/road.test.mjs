// The whole road of the all-states edition in Chromium on a phone's screen, with the data nginx serves.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open, phone } from './browser.mjs';
import { findImage, findText, nextFrame, pending, servedInBrowser, shownTexts, started, steady, tap, tapText, until } from './harness.mjs';

const run = servedInBrowser();

// With TARNWICK_SCREENSHOTS=DIR the road leaves its screens there as web-NAME.png (docs/ holds the last).
async function shot(page, name) {
  if (!process.env.TARNWICK_SCREENSHOTS) return;
  // The frame after the one the dump was read from.
  await nextFrame(page);
  await page.screenshot({ path: `${process.env.TARNWICK_SCREENSHOTS}/web-${name}.png` });
}

test('first start, a state, a game, its payouts, Back, another game, Escape, the phone on its side, Back out of the site', async (t) => {
  const { site: server, browser } = run;
  const page = await open(browser);
  t.after(() => t.diagnostic(page.consoleLines.join('\n')));
  await started(page, server.url + '/all/');

  await until(page, (dump) => dump.scenes.current === 'feed' && findText(dump, 'Florida'), 'the chooser');
  await shot(page, 'chooser');
  await tapText(page, 'Florida');
  const statePage = await until(
    page,
    (dump) => dump.scenes.current === 'statePage' && !pending(dump) && findText(dump, 'Powerball') && dump,
    'the state page with its rows');
  assert.ok(findText(statePage, 'Florida'), 'the bar names the state');
  assert.deepEqual(statePage.native.alerts, []);
  await shot(page, 'state-page');

  await tapText(page, 'Powerball');
  await until(page, (dump) => dump.scenes.current === 'gamePage' && !pending(dump), 'the game page');
  await tap(page, { x: 160, y: 150 });
  const payouts = await until(page, (dump) => dump.scenes.overlay === 'payouts' && dump, 'the payouts');
  assert.ok(findText(payouts, 'Match') && findText(payouts, 'Prize') && findText(payouts, 'Winners'));
  await shot(page, 'payouts');
  await tap(page, { x: 8, y: 284 });
  await until(page, (dump) => dump.scenes.overlay === '' && dump.scenes.current === 'gamePage', 'the payouts closed');

  await page.evaluate(() => history.back());
  const back = await until(page, (dump) => dump.scenes.current === 'statePage' && dump, 'the state page again');
  assert.deepEqual(back.scenes.existing, ['statePage']);

  await tap(page, await until(page, (dump) => findImage(dump, 'images/menu.png'), 'the menu button'));
  const menu = await until(page, (dump) => findText(dump, 'My Numbers') && dump, 'the menu');
  await shot(page, 'menu');
  // The menu lists the state's games under its fixed entries; any but Powerball will do.
  const fixed = new Set(['Change Location', 'My Numbers', 'Powerball']);
  const before = new Set(shownTexts(back).map((shown) => shown.text));
  const other = shownTexts(menu).map((shown) => shown.text).find(
    (text) => !fixed.has(text) && !before.has(text) && !/Overview$/.test(text) && /[a-z]/.test(text));
  assert.ok(other, 'another game in the menu');
  await tapText(page, other);
  const game = await until(page, (dump) => /^gamePage/.test(dump.scenes.current) && !pending(dump) && dump, 'another game');
  assert.ok(findText(game, other), `the bar names ${other}`);
  assert.deepEqual(game.native.alerts, []);
  await shot(page, 'game-page');

  // Escape is the back key too.
  await page.keyboard.press('Escape');
  await until(page, (dump) => dump.scenes.current === 'statePage' && dump.scenes.overlay === '', 'the state page after Escape');

  // On its side the phone shows the whole app, and touches still land where the dump says.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await page.waitForFunction((height) => document.getElementById('canvas').getBoundingClientRect().height <= height,
    {}, phone.width);
  await tap(page, await until(page, (dump) => findImage(dump, 'images/menu.png'), 'the menu button on its side'));
  await until(page, (dump) => findText(dump, 'Change Location'), 'the menu on its side');
  // Upright again the page is laid out afresh for its shape, its menu closed.
  await page.setViewport(phone);
  await steady(page, (dump) => dump.content.height > phone.width && !findText(dump, 'Change Location'),
    'the state page upright again');

  // Back on the first page leaves the site, as the back key leaves the app.
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => location.href === 'about:blank', { timeout: 5000 });
});
