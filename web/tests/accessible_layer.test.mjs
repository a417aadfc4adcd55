// The accessible layer built in Chromium from the desktop app's own dumps: what a screen reader is told on
// each screen, how activation and focus behave, and that an unchanged tree leaves the DOM alone.
//   TARNWICK_BUILD_DIR=build-test node --test web/tests/accessible_layer.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { axeViolations } from './axe.mjs';
import { launch, phone } from './browser.mjs';
import { mainScreens, nativeDump, serve, sourceDir } from './harness.mjs';
import { spoken } from './installed.mjs';

const layerSource = readFileSync(join(sourceDir, 'web', 'accessible_layer.mjs'), 'utf8');
const scale = phone.width / 320;

const screens = {
  ...mainScreens,
  // Pennsylvania's state page scrolled to its card game.
  cards: { edition: 'all', lines: ['settle', 'drag 160 500 160 300 600', 'settle', 'tap-text Pennsylvania', 'settle',
    ...Array(3).fill(['drag 160 500 160 60 300', 'settle']).flat()] },
  gameScrolled: { lines: ['settle', 'tap 160 140', 'settle', 'drag 160 500 160 200 300', 'settle'] },
  // Two numbers, the second the same as the first.
  typed: { lines: ['settle', 'tap 287 45', 'settle', 'tap-text My Numbers', 'settle', 'tap-text Powerball', 'settle',
    'tap-text Add Numbers', 'settle', 'tap-text 1', 'tap-text 2', 'tap-text Next', 'tap-text 1', 'tap-text 2',
    'tap-text Next', 'settle'] },
  // No server answers: the first start cannot fetch the catalogue.
  alert: { server: 'http://127.0.0.1:9', lines: ['settle'] },
};

let browser, page, site;
const dumps = {};

// A page with a canvas of the phone's width and the layer over it, fed from window.fixture.
async function openLayer(dump) {
  await page.setContent(`<!doctype html><html lang="en"><title>Tarnwick</title>
    <body style="margin:0"><canvas id="canvas" style="width:${phone.width}px;height:${phone.height}px"></canvas></body>`);
  // setContent keeps the window, and with it the last test's layer: the wait below is for this one.
  await page.evaluate((state) => {
    window.fixture = state;
    window.taps = [];
    window.shown = [];
    window.layer = null;
  }, dump);
  await page.addScriptTag({
    type: 'module',
    content: `${layerSource}
      window.layer = createAccessibleLayer({ document, canvas: document.getElementById('canvas'),
        dump: () => window.fixture, scale: () => ${scale}, tap: (x, y) => window.taps.push([x, y]),
        showRow: (x, y, index) => window.shown.push([x, y, index]) });
      window.layer.update();`,
  });
  await page.waitForFunction(() => window.layer);
}

const show = (state) => page.evaluate((next) => {
  window.fixture = next;
  return window.layer.update();
}, state);

const focusedName = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') || document.activeElement.textContent);

before(async () => {
  site = await serve();
  await Promise.all(Object.entries(screens).map(async ([name, screen]) => {
    dumps[name] = await nativeDump({ server: screen.server || site.url, edition: screen.edition,
      script: screen.lines.map((line) => line + '\n').join('') });
  }));
  browser = await launch();
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

describe('what a screen reader is told', () => {
  const has = (role, name) => (nodes) => nodes.some((node) => node.role === role &&
    (name instanceof RegExp ? name.test(node.name) : node.name === name));
  const cases = [
    ['state', [has('button', 'Refresh'), has('button', 'Menu'), has('heading', 'New York'),
      has('button', /^Powerball, Saturday, December 19, 2026, .*02 40 41 47 66 Powerball 26, Power Play: 5x, .*Next Jackpot: \$87 Million$/),
      has('StaticText', /^Last Updated /), has('button', /^Powerball, .*, Jackpot \$78 Million, 02 40 41/)]],
    ['game', [has('button', 'Back'), has('button', 'Refresh'), has('button', 'Menu'), has('heading', 'Powerball'),
      has('button', 'Saturday, December 19, 2026, 02 40 41 47 66 Powerball 26, Power Play: 5x, Jackpot: $78 Million, Click For Payouts')]],
    ['payouts', [has('dialog', 'Payouts: 2026-12-19'), has('button', 'Close'), has('table', 'Payouts: 2026-12-19'),
      has('columnheader', 'Match'), has('columnheader', 'Prize'), has('columnheader', 'Winners'),
      has('cell', '5 + Powerball'), has('cell', /^\$78 Million/)]],
    ['menu', [has('button', 'New York Overview'), has('button', 'Cash4Life'), has('button', 'Rate This App')]],
    ['chooser', [has('heading', 'Select A State'), has('button', 'Arizona'), has('button', 'California')]],
    ['myNumbers', [has('button', 'Back'), has('heading', 'My Numbers'), has('StaticText', 'Powerball'),
      has('button', 'Add Numbers')]],
    ['pad', [has('dialog', 'Add Numbers'), has('button', '7'), has('button', 'Delete'), has('button', 'Save'),
      has('button', 'Cancel')]],
    ['cards', [has('button', /, (10|[2-9]|Ace|King|Queen|Jack) of (hearts|spades|diamonds|clubs) /)]],
    ['alert', [has('alertdialog', 'Tarnwick'), has('StaticText', 'Feed temporarily unavaialble.'), has('button', 'OK')]],
  ];
  for (const [screen, expectations] of cases) {
    it(`reads the ${screen} screen`, async () => {
      await openLayer(dumps[screen]);
      const nodes = await spoken(page);
      for (const expectation of expectations)
        assert.ok(expectation(nodes), `${screen}: ${expectation} not in ${JSON.stringify(nodes)}`);
    });
  }

  it('hides what lies beneath an overlay or an alert', async () => {
    for (const screen of ['payouts', 'alert', 'pad']) {
      await openLayer(dumps[screen]);
      const names = (await spoken(page)).map((node) => node.name);
      for (const beneath of ['Back', 'Menu', 'Refresh'])
        assert.ok(!names.includes(beneath), `${screen}: ${beneath} still exposed`);
    }
  });

  it('leaves the status strip unread', async () => {
    for (const screen of ['state', 'game', 'myNumbers']) {
      await openLayer(dumps[screen]);
      const clock = (await spoken(page)).filter((node) => /^\d{1,2}:\d\d [AP]M$/.test(node.name));
      assert.deepEqual(clock, [], screen);
    }
  });

  it('says whether the menu is open', async () => {
    for (const [screen, expanded] of [['state', 'false'], ['menu', 'true'], ['game', 'false']]) {
      await openLayer(dumps[screen]);
      assert.equal(await page.evaluate(() => document.querySelector('[aria-label="Menu"]').getAttribute('aria-expanded')),
        expanded, screen);
    }
  });

  it('titles the page after its bar', async () => {
    const cases = [['state', 'New York \u2013 Tarnwick'], ['game', 'Powerball \u2013 Tarnwick'],
      ['payouts', 'Powerball \u2013 Tarnwick'], ['chooser', 'Select A State \u2013 Tarnwick'],
      ['myNumbers', 'My Numbers \u2013 Tarnwick'], ['alert', 'Tarnwick']];
    for (const [screen, title] of cases) {
      await openLayer(dumps[screen]);
      assert.equal(await page.evaluate(() => window.layer.title()), title, screen);
    }
  });

  it('says a menu caption once, through its entry', async () => {
    await openLayer(dumps.menu);
    const rate = (await spoken(page)).filter((node) => node.name === 'Rate This App' && node.role !== 'StaticText');
    assert.deepEqual(rate, [{ role: 'button', name: 'Rate This App' }]);
  });

  it('breaks none of axe\'s rules on any screen', async () => {
    for (const screen of Object.keys(screens)) {
      await openLayer(dumps[screen]);
      assert.deepEqual(await axeViolations(page), [], screen);
    }
  });

  it('places each element over what it stands for', async () => {
    await openLayer(dumps.state);
    const box = await page.evaluate(() => {
      const rect = [...document.querySelectorAll('[role=button]')].find((e) => e.getAttribute('aria-label') === 'Menu')
        .getBoundingClientRect();
      return [rect.left, rect.top, rect.right, rect.bottom];
    });
    // The menu button of the dump: 269..305 across, 29..61 down.
    assert.deepEqual(box.map((v) => Math.round(v)), [269, 29, 305, 61].map((v) => Math.round(v * scale)));
  });
});

describe('lists', () => {
  // The topmost list of the dump (the overlay's over its page's): the last node that carries "rows".
  const listOf = (dump) => {
    const lists = [];
    const find = (node) => (node.rows ? lists.push(node) : (node.children || []).forEach(find));
    find(dump.stage);
    return lists[lists.length - 1];
  };

  it('holds every row in order, those out of view by the names their list gives them', async () => {
    // [screen, the role of its rows]
    const cases = [['state', 'button'], ['game', 'button'], ['payouts', 'row'], ['chooser', 'button']];
    for (const [screen, role] of cases) {
      const list = listOf(dumps[screen]);
      const hidden = list.rows.filter((row) => !row.drawn);
      assert.ok(hidden.length > 0, `${screen}: every row in view; no case here`);
      await openLayer(dumps[screen]);
      const rows = await page.evaluate((wanted) => [...document.querySelectorAll(`[role=${wanted}]`)]
        .filter((element) => element.tarnwickNode.index !== undefined)
        .map((element) => ({ index: element.tarnwickNode.index, name: element.tarnwickNode.name })), role);
      assert.deepEqual(rows.map((row) => row.index), list.rows.map((row) => row.index), screen);
      for (const row of hidden) {
        const name = rows.find((shown) => shown.index === row.index).name;
        // The page's own name for it (a game, a draw's date, a prize's texts, a state), not a stand-in.
        assert.ok(row.name, `${screen}: row ${row.index} has no name`);
        assert.equal(name, row.name, `${screen}: row ${row.index}`);
      }
    }
  });

  it('has a row that takes focus out of view brought in, and keeps its element as it reads in full', async () => {
    await openLayer(dumps.game);
    const list = listOf(dumps.game);
    const scrolled = listOf(dumps.gameScrolled);
    const away = list.rows.find((row) => !row.drawn && scrolled.rows[row.index - 1].drawn);
    assert.ok(away, 'no row that the scroll brings in');
    await page.focus(`[aria-label="${away.name}"]`);
    await page.evaluate(() => (document.activeElement.marked = true));
    const middle = [(list.bounds[0] + list.bounds[2]) / 2, (list.bounds[1] + list.bounds[3]) / 2];
    assert.deepEqual(await page.evaluate(() => window.shown), [[...middle, away.index]]);
    assert.equal(await page.evaluate(() => document.getElementById('accessible-layer').scrollTop), 0,
      'the layer itself scrolled');
    // The app has drawn it: the same element, still focused, now reading the row's texts.
    await show(dumps.gameScrolled);
    const now = await page.evaluate(() => ({ marked: document.activeElement.marked === true,
      name: document.activeElement.getAttribute('aria-label') }));
    assert.ok(now.marked, 'focus moved to another element');
    assert.ok(now.name.startsWith(away.name + ', '), now.name);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.shown.length), 2, 'Enter shows the row before it taps');
  });
});

describe('what the app announces', () => {
  it('keeps each typed number and the pad\'s refusal in the desktop dump', () => {
    const said = dumps.typed.announcements;
    assert.deepEqual(said.slice(0, 2), ['1', '12'], JSON.stringify(said));
    assert.equal(said[said.length - 1], 'Each number once.', JSON.stringify(said));
    assert.ok(!dumps.pad.announcements.length, 'the pad announces nothing as it opens');
  });
});

describe('using it', () => {
  it('Enter and Space on a focused element tap its middle', async () => {
    await openLayer(dumps.state);
    await page.focus('[aria-label^="Powerball, Saturday"]');
    await page.keyboard.press('Enter');
    await page.focus('[aria-label="Menu"]');
    await page.keyboard.press('Space');
    assert.deepEqual(await page.evaluate(() => window.taps), [[160, 203.5], [287, 45]]);
  });

  it('Tab goes through the bar, then the rows, in reading order', async () => {
    await openLayer(dumps.game);
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focusedName());
    }
    assert.deepEqual(order.slice(0, 4), ['Back', 'Refresh', 'Menu', order[3]]);
    assert.match(order[3], /^Saturday, December 19, 2026/);
  });

  it('moves focus into an overlay that opens and back to its row when it closes', async () => {
    await openLayer(dumps.game);
    await page.focus('[aria-label^="Saturday, December 19"]');
    await show(dumps.payouts);
    assert.equal(await focusedName(), 'Close');
    await show(dumps.game);
    assert.match(await focusedName(), /^Saturday, December 19, 2026/);
  });

  it('puts focus on the new page title when the page changes under it', async () => {
    await openLayer(dumps.state);
    await page.focus('[aria-label^="Powerball, Saturday"]');
    await show(dumps.game);
    assert.equal(await focusedName(), 'Powerball');
  });

  it('leaves the DOM alone while the tree does not change', async () => {
    await openLayer(dumps.state);
    const changes = await page.evaluate(async (state) => {
      const observer = new MutationObserver(() => {});
      observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      const updated = [window.layer.update(), (window.fixture = JSON.parse(JSON.stringify(state)), window.layer.update())];
      return { updated, mutations: observer.takeRecords().length };
    }, dumps.state);
    assert.deepEqual(changes, { updated: [false, false], mutations: 0 });
  });
});
