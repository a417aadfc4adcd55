// The service worker's alert checks against the same cases as the app's (data/tests/alert_cases.json), so
// that what a notification says cannot drift from what the app's banner says.
//   node --test web/tests/alerts_worker.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { it } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

function workerChecks() {
  const self = { addEventListener: () => {} };
  vm.runInNewContext(readFileSync(join(sourceDir, 'web/alerts_worker.js'), 'utf8'), { self, shell: { edition: 'state' } });
  return self.tarnwickAlerts;
}

it('the worker gives each case the alerts the app gives', () => {
  const { checkGame } = workerChecks();
  const all = JSON.parse(readFileSync(join(sourceDir, 'data/tests/alert_cases.json'), 'utf8'));
  for (const each of all.cases) {
    const feed = each.feed || all.feed;
    const payouts = {};
    if (each.payouts !== false) for (const draw of feed) payouts[draw.date] = all.payouts;
    const check = {
      gameId: each.gameId || '101',
      gameName: each.gameName || 'Powerball',
      wanted: { newResults: false, jackpotOver: null, numbersWon: false, ...each.wanted },
      seen: each.seen === undefined ? { date: '2026-12-19', jackpot: 450000000 } : each.seen,
      feed,
      rules: each.rules === false ? null : all.rules,
      lines: each.lines || [],
      payouts,
    };
    // Made in the worker's own realm: copied out to compare.
    assert.deepEqual(Array.from(checkGame(check).alerts, (alert) => alert.text), each.alerts, each.name);
  }
});

it('choices of the wrong type are no alerts, as the app reads them', () => {
  const { wantedOf } = workerChecks();
  for (const choice of [null, [], 5, { newResults: 1, jackpotOver: -5, numbersWon: 'yes' }, { jackpotOver: '500000000' }])
    assert.equal(wantedOf(choice), null, JSON.stringify(choice));
  assert.deepEqual({ ...wantedOf({ newResults: true, jackpotOver: 500000000 }) },
    { newResults: true, jackpotOver: 500000000, numbersWon: false });
});
