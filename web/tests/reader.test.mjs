// The page as a screen reader's and a keyboard's user meets it, driven by real touches at the dump's
// coordinates: the page's title follows the app's page, what the app announces reaches the polite live
// region, and focus rings show after keys only.
//   TARNWICK_BUILD_DIR=build-test node --test web/tests/reader.test.mjs
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launch } from './browser.mjs';
import { serve, tap, tapText, until } from './harness.mjs';
import { openPage, sceneIs } from './installed.mjs';

let site, browser, page;
before(async () => {
  site = await serve();
  browser = await launch();
  page = await openPage(browser, site.url + '/');
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

// The middle of the control the app names so for a reader ("Refresh").
function named(dump, name) {
  let found = null;
  const walk = (node) => {
    if (node.visible === false) return;
    if (node.role && node.name === name) found = node;
    (node.children || []).forEach(walk);
  };
  walk(dump.stage);
  return found && { x: (found.bounds[0] + found.bounds[2]) / 2, y: (found.bounds[1] + found.bounds[3]) / 2 };
}

const title = (expected) => page.waitForFunction((text) => document.title === text, { timeout: 20000 }, expected);
const announced = (expected) => page.waitForFunction(
  (text) => document.getElementById('accessible-announcements')?.textContent === text, { timeout: 20000 }, expected);
// The focused element of the layer and whether the browser draws its ring.
const focusRing = () => page.evaluate(() => {
  const element = document.activeElement;
  return { name: element.getAttribute('aria-label') || element.textContent, ring: getComputedStyle(element).outlineStyle };
});

describe('a screen reader and a keyboard on the page', () => {
  it('titles the page after the app\'s page', async () => {
    await title('New York \u2013 Tarnwick');
    await tapText(page, 'Powerball');
    await sceneIs(page, 'gamePage');
    await title('Powerball \u2013 Tarnwick');
    await page.goBack();
    await sceneIs(page, 'statePage');
    await title('New York \u2013 Tarnwick');
  });

  it('announces how a refresh the user asked for ended', async () => {
    await tap(page, await until(page, (dump) => named(dump, 'Refresh'), 'the refresh button'));
    await announced('Results updated.');
  });

  it('shows no focus ring after a touch, and one after a key; typed numbers are announced', async () => {
    await tap(page, await until(page, (dump) => named(dump, 'Menu'), 'the menu button'));
    await tapText(page, 'My Numbers');
    await sceneIs(page, 'myNumbers');
    await tapText(page, 'Powerball');
    await tapText(page, 'Add Numbers');
    // The layer moves focus into the pad that the touch opened.
    await page.waitForFunction(() => document.activeElement?.closest('[role=dialog]'), { timeout: 20000 });
    assert.deepEqual(await focusRing(), { name: (await focusRing()).name, ring: 'none' });
    await tapText(page, '1');
    await announced('1');
    await tapText(page, '2');
    await announced('12');
    await page.keyboard.press('Tab');
    const after = await focusRing();
    assert.notEqual(after.ring, 'none', `no ring on ${after.name} after Tab`);
  });
});
