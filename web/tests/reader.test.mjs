// The page as a screen reader's and a keyboard's user meets it, driven by real touches at the dump's
// coordinates: the page's title follows the app's page, what the app announces reaches the polite live
// region, focus rings show after keys only, and Tab and the keys reach every row of a list.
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

  it('brings a row that Tab reaches out of view into view, where Enter opens it', async () => {
    await tapText(page, 'Powerball');
    await sceneIs(page, 'gamePage');
    for (let i = 0; i < 7; ++i) await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const element = document.activeElement;
      const box = element.getBoundingClientRect();
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      return { name: element.getAttribute('aria-label'), index: element.tarnwickNode?.index, top: box.top,
        bottom: box.bottom, canvasBottom: canvas.bottom,
        layerScrolled: document.getElementById('accessible-layer').scrollTop };
    });
    assert.match(focused.name, /^\w+day, \w+ \d+, \d{4}, (\d\d ){5}Powerball \d\d, /, 'the row reads in full once in view');
    assert.equal(focused.layerScrolled, 0);
    assert.ok(focused.top >= 0 && focused.bottom <= focused.canvasBottom, JSON.stringify(focused));
    await page.keyboard.press('Enter');
    await sceneIs(page, 'gamePage', 'payouts');
    // The payouts of the draw that was focused, not of the row above it.
    const [, month, day, year] = /^\w+, (\w+) (\d+), (\d{4})/.exec(focused.name);
    const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
      'October', 'November', 'December'];
    const date = `${year}-${String(months.indexOf(month) + 1).padStart(2, '0')}-${day.padStart(2, '0')}`;
    assert.equal(await page.evaluate(() => document.querySelector('[role=dialog]').getAttribute('aria-label')),
      `Payouts: ${date}`);
    await page.keyboard.press('Escape');
    await sceneIs(page, 'gamePage');
  });

  it('scrolls a list by the keys', async () => {
    // The list of the page: where its first row lies now.
    const firstRowTop = (dump) => {
      const lists = [];
      const find = (node) => (node.rows ? lists.push(node) : (node.children || []).forEach(find));
      find(dump.stage);
      return lists[lists.length - 1].rows[0].bounds[1];
    };
    // Where Tab left it, a few rows down.
    const start = firstRowTop(await page.evaluate(() => window.tarnwick.dump()));
    await page.keyboard.press('Home');
    const top = firstRowTop(await until(page, (dump) => firstRowTop(dump) > start && dump, 'the list at its top'));
    await page.keyboard.press('End');
    await until(page, (dump) => firstRowTop(dump) < top - 500, 'the list at its end');
    await page.keyboard.press('Home');
    await until(page, (dump) => firstRowTop(dump) === top, 'the list at its top');
    await page.goBack();
    await sceneIs(page, 'statePage');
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
