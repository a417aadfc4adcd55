// The browser edition as a phone app: the phone's own status bar above it, no store to rate it in, Back
// and Escape closing what is open before they leave a page, and the payouts' figures read as amounts.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open, phone } from './browser.mjs';
import { findImage, findText, front, pending, servedInBrowser, shownTexts, started, steady, tap, tapText, until } from './harness.mjs';

const run = servedInBrowser();

const clock = (text) => /^\d{1,2}:\d{2} [AP]M$/.test(text);
const menuShown = (dump) => Boolean(findText(dump, 'My Numbers'));

async function statePage(t) {
  const { site: server, browser } = run;
  const page = await open(browser);
  t.after(() => t.diagnostic(page.consoleLines.filter((line) => !line.includes('GL Driver')).join('\n')));
  await started(page, server.url + '/');
  const shown = await until(page, (dump) => dump.scenes.current === 'statePage' && !pending(dump) &&
    findText(dump, 'Powerball') && dump, 'the state page with its rows');
  return { page, shown };
}

async function openMenu(page) {
  await tap(page, await until(page, (dump) => findImage(dump, 'images/menu.png'), 'the menu button'));
  return steady(page, menuShown, 'the menu open');
}

// The browser's own Back, waited for by what it does to the app rather than by a navigation.
async function browserBack(page, check, what) {
  const going = page.goBack().catch(() => null);
  const dump = await steady(page, check, what);
  await going;
  return dump;
}

test('under the phone\'s own status bar the app draws no strip, and its menu offers no rating', async (t) => {
  const { page, shown } = await statePage(t);
  assert.equal(shown.content.statusBarHeight, 0);
  assert.deepEqual(shownTexts(shown).filter((text) => clock(text.text)), [], 'no clock of the app\'s own');
  const bar = findText(shown, 'Powerball');
  assert.ok(bar, 'the first row');
  const menu = await openMenu(page);
  assert.equal(findText(menu, 'Rate This App'), null);
});

test('Back and Escape close the menu before they leave a page, and Back leaves the site last', async (t) => {
  const { site: server } = run;
  const { page } = await statePage(t);

  await openMenu(page);
  await page.keyboard.press('Escape');
  await steady(page, (dump) => !menuShown(dump) && dump.scenes.current === 'statePage', 'the menu closed by Escape');

  await openMenu(page);
  await browserBack(page, (dump) => !menuShown(dump) && dump.scenes.current === 'statePage',
    'the menu closed by Back, the state page still shown');
  assert.ok(page.url().startsWith(server.url), `still on the site: ${page.url()}`);

  await tapText(page, 'Powerball');
  await until(page, (dump) => dump.scenes.current === 'gamePage' && !pending(dump), 'the game page');
  await openMenu(page);
  await browserBack(page, (dump) => !menuShown(dump) && dump.scenes.current === 'gamePage',
    'the game page\'s menu closed by Back');
  await browserBack(page, (dump) => dump.scenes.current === 'statePage' && dump.scenes.existing.length === 1,
    'the state page after Back');
  assert.ok(page.url().startsWith(server.url), `still on the site: ${page.url()}`);

  // With nothing open on the first page, Back leaves the site.
  await page.goBack().catch(() => null);
  await page.waitForFunction(() => location.href === 'about:blank', { timeout: 10000 });
});

test('the payouts read their winners with thousands apart', async (t) => {
  const { page } = await statePage(t);
  await tapText(page, 'Powerball');
  await until(page, (dump) => dump.scenes.current === 'gamePage' && !pending(dump), 'the game page');
  await tap(page, { x: 160, y: 150 });
  const payouts = await until(page, (dump) => dump.scenes.overlay === 'payouts' && findText(dump, 'Winners') &&
    dump, 'the payouts');
  const texts = shownTexts(payouts).map((shown) => shown.text);
  assert.deepEqual(texts.filter((text) => /^\d{4,}$/.test(text)), [], 'no count without its separator');
  assert.ok(texts.some((text) => /^\d{1,3}(,\d{3})+$/.test(text)), `a count of thousands: ${texts.join(' | ')}`);
});

// The colours of the screen's device pixels at one content height, from a screenshot decoded in the page.
async function pixelRow(page, contentY) {
  const png = await page.screenshot({ encoding: 'base64' });
  const scale = await page.evaluate(() => window.tarnwick.scale * window.devicePixelRatio);
  return page.evaluate(async (data, y) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const box = document.getElementById('canvas').getBoundingClientRect();
    const right = Math.round(box.right * window.devicePixelRatio);
    const pixels = context.getImageData(0, Math.round(y), right, 1).data;
    const at = (x) => Array.from(pixels.slice(4 * x, 4 * x + 4)).join(',');
    return { last: at(right - 1), beside: at(right - 3) };
  }, png, contentY * scale);
}

test('the bar reaches the last device pixel of the screen\'s width', async (t) => {
  const { page, shown } = await statePage(t);
  const title = findText(shown, 'New York');
  assert.ok(title, 'the bar\'s title');
  // Below the title, inside the bar, clear of its buttons' drawings.
  const { last, beside } = await pixelRow(page, title.bottom + 2);
  assert.equal(last, beside, 'the last column has the bar\'s colour');
});

test('a tap 10 CSS px beside the refresh icon\'s centre still refreshes', async (t) => {
  const { page, shown } = await statePage(t);
  const icon = findImage(shown, 'images/refresh.png');
  assert.ok(icon, 'the refresh icon');
  const scale = await page.evaluate(() => window.tarnwick.scale);
  const before = shown.transfers.length;
  await tap(page, { x: icon.x + 10 / scale, y: icon.y });
  const after = await until(page, (dump) => dump.transfers.length > before && dump, 'the refresh\'s requests');
  assert.ok(after.transfers.slice(before).some((transfer) => transfer.url.includes('xmltojson.php')),
    'the refresh asked for the catalogue again');
});

const sideways = { ...phone, width: phone.height, height: phone.width };

async function canvasBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height, scale: window.tarnwick.scale };
  });
}

// What a screen shows, where: the texts that do not tell the time.
const placedTexts = (dump) => shownTexts(dump).filter((shown) => !/^Last Updated|^\d{1,2}:\d{2}/.test(shown.text))
  .map((shown) => `${shown.text} @${Math.round(shown.left)},${Math.round(shown.top)}`);

test('turning the phone lays the app out again for its shape, as it would have started in it', async (t) => {
  const { site: server, browser } = run;
  const { page, shown: upright } = await statePage(t);
  const uprightBox = await canvasBox(page);
  const ready = (dump) => dump.scenes.current === 'statePage' && !pending(dump) && findText(dump, 'Powerball');
  // Installed, the app asks to be held upright; in a browser tab it follows the phone.
  const manifest = await (await fetch(server.url + '/manifest.webmanifest')).json();
  assert.equal(manifest.orientation, 'portrait');

  await page.setViewport(sideways);
  const turned = await steady(page, (dump) => ready(dump) && dump.content.height < upright.content.height,
    'the state page laid out on its side');
  const turnedBox = await canvasBox(page);
  assert.equal(turnedBox.scale, uprightBox.scale, 'texts as large as upright');
  assert.equal(turnedBox.width, uprightBox.width, 'the column as wide as upright');
  assert.ok(Math.abs(turnedBox.left - (sideways.width - turnedBox.width) / 2) <= 1, `centred: ${turnedBox.left}`);
  assert.ok(turnedBox.height <= sideways.height && turnedBox.height > sideways.height - turnedBox.scale,
    `the whole height: ${turnedBox.height}`);
  assert.equal(turned.content.height, Math.floor(sideways.height / turnedBox.scale));

  // Opened on its side, the app shows the same.
  const fresh = await open(browser);
  t.after(() => fresh.close());
  await fresh.setViewport(sideways);
  await started(fresh, server.url + '/');
  const started_sideways = await steady(fresh, ready, 'the state page opened on its side');
  assert.deepEqual(started_sideways.content, turned.content);
  assert.deepEqual(placedTexts(started_sideways), placedTexts(turned));

  // Upright again, as it started (a page in the background runs no frames).
  await page.bringToFront();
  await page.setViewport(phone);
  const again = await steady(page, (dump) => ready(dump) && dump.content.height === upright.content.height,
    'the state page upright again');
  assert.deepEqual(await canvasBox(page), uprightBox);
  assert.deepEqual(placedTexts(again), placedTexts(upright));

  // The sideways page turned upright is the upright page.
  await fresh.bringToFront();
  await fresh.setViewport(phone);
  const freshUpright = await steady(fresh, (dump) => ready(dump) && dump.content.height === upright.content.height,
    'the page opened on its side, upright');
  assert.deepEqual(placedTexts(freshUpright), placedTexts(upright));
});

test('payouts that cannot be fetched say so inside the popup, with no outage alert over them', async (t) => {
  const { site: server, browser } = run;
  const payoutsDown = await front(server.url, (request) => (request.url.includes('payouts.php') ? 'down' : null));
  t.after(() => payoutsDown.stop());
  const page = await open(browser);
  t.after(() => t.diagnostic(page.consoleLines.filter((line) => !line.includes('GL Driver')).join('\n')));
  await started(page, payoutsDown.url + '/');
  await tapText(page, 'Powerball');
  await until(page, (dump) => dump.scenes.current === 'gamePage' && !pending(dump), 'the game page');
  await tap(page, { x: 160, y: 150 });
  const notAvailable = 'Payout information is not avaialble at this time.';
  const shown = await steady(page, (dump) => dump.scenes.overlay === 'payouts' && findText(dump, notAvailable),
    'the payouts overlay after its download failed');
  assert.deepEqual(shown.native.alerts, []);
  const text = findText(shown, notAvailable);
  const close = findImage(shown, 'images/close.png');
  // The popup is 0.9 of the width, centred; its close control sits at its right end.
  const popupLeft = shown.content.width * 0.05;
  assert.ok(text.left >= popupLeft + 5 && text.right <= shown.content.width - popupLeft - 5,
    `the text ${text.left}..${text.right} inside the popup`);
  assert.ok(close, 'the close control');
});

// Visible nodes of the dump that check picks, wherever they are in the tree.
function visibleNodes(dump, check) {
  const found = [];
  const walk = (node) => {
    if (!node.visible || node.alpha <= 0) return;
    if (check(node)) found.push(node);
    (node.children || []).forEach(walk);
  };
  walk(dump.stage);
  return found;
}

test('a pull shows an arrow in the gap it opens, which turns into the turning wheel', async (t) => {
  const { page, shown } = await statePage(t);
  const first = findText(shown, 'Powerball');
  const listTop = first.top - 10;
  const { scale, left, top } = await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { scale: window.tarnwick.scale, left: box.left, top: box.top };
  });
  const at = (y) => ({ x: left + 160 * scale, y: top + y * scale });
  // In the gap: between the list's top and 60 below it, about the middle.
  const inGap = (node) => node.bounds[1] >= listTop - 5 && node.bounds[3] <= listTop + 60 &&
    node.bounds[0] >= 120 && node.bounds[2] <= 200;
  const arrow = (dump) => visibleNodes(dump, (node) => node.type === 'line' && inGap(node));
  const wheel = (dump) => visibleNodes(dump, (node) => node.type === 'group' && (node.children || []).length === 12 &&
    inGap(node));

  const start = at(listTop + 20);
  await page.touchscreen.touchStart(start.x, start.y);
  for (let y = 5; y <= 40; y += 5) {
    const point = at(listTop + 20 + y);
    await page.touchscreen.touchMove(point.x, point.y);
  }
  const pulling = await until(page, (dump) => arrow(dump).length >= 3 && dump, 'the arrow in the gap');
  assert.deepEqual(wheel(pulling), []);
  for (let y = 45; y <= 110; y += 5) {
    const point = at(listTop + 20 + y);
    await page.touchscreen.touchMove(point.x, point.y);
  }
  const armed = await until(page, (dump) => wheel(dump).length === 1 && dump, 'the wheel in the gap');
  assert.deepEqual(arrow(armed), []);
  await page.touchscreen.touchEnd();
  await until(page, (dump) => wheel(dump).length === 0 && arrow(dump).length === 0, 'nothing in the gap once let go');
});

// Each shown text with the row it lies in: its nearest ancestor as wide as the screen (content units).
function textsInRows(dump) {
  const found = [];
  const walk = (node, row) => {
    if (!node.visible || node.alpha <= 0) return;
    const wide = node.type === 'group' && node.bounds[2] - node.bounds[0] >= dump.content.width - 1 &&
      node.bounds[3] - node.bounds[1] < dump.content.height / 2;
    const within = wide ? node : row;
    if (node.type === 'text' && within) found.push({ text: node.text, bottom: node.bounds[3], rowBottom: within.bounds[3] });
    (node.children || []).forEach((child) => walk(child, within));
  };
  walk(dump.stage, null);
  return found;
}

test('a row\'s last line keeps clear of the row\'s divider', async (t) => {
  const { page, shown } = await statePage(t);
  const last = (text) => /^Next Draw|^Next draw|^Click For Payouts$/.test(text);
  const check = (dump, where) => {
    const lines = textsInRows(dump).filter((line) => last(line.text));
    assert.ok(lines.length > 0, `${where}: no row's last line`);
    for (const line of lines)
      assert.ok(line.rowBottom - line.bottom >= 4, `${where}: "${line.text}" ends at ${line.bottom}, its row at ${line.rowBottom}`);
  };
  check(shown, 'the state page');
  await openMenu(page);
  await tapText(page, 'Pick 3 Cards');
  const cards = await steady(page, (dump) => /^gamePage/.test(dump.scenes.current) && findText(dump, 'Click For Payouts'),
    'the card game\'s page');
  check(cards, 'the card game\'s page');
});
