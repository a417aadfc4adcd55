// Alerts with the app closed, loaded by the edition's service worker (web/service_worker.js) after its
// `shell`. The player's choices and saved lines are read where the app keeps them, its IndexedDB copy of
// the documents folder; the feeds of the games with alerts are fetched, compared with what this worker saw
// last (its own database) and what is new is shown as notifications. The app cannot run here, so a saved
// line is held against the game's published rules by the small matcher below; its cases are checked
// against the app's own matcher (web/tests/alert_cases.json).
'use strict';

const alertsSyncTag = 'tarnwick-alerts';
const alertsCheckMessage = 'tarnwick-alerts-check';
const alertsOpenMessage = 'tarnwick-open-game';

// --- What fires: the same choices and texts as the app's checks.

function moneyNumber(value) {
  return String(Number(value.toPrecision(14)));
}

function formatMoney(amount) {
  const a = Math.abs(amount);
  if (!Number.isFinite(amount) || a >= 1e15 || (a < 0.01 && a !== 0)) return moneyNumber(amount);
  let body;
  if (a >= 1e12) body = moneyNumber(a / 1e12) + ' Trillion';
  else if (a >= 1e9) body = moneyNumber(a / 1e9) + ' Billion';
  else if (a >= 1e6) body = moneyNumber(a / 1e6) + ' Million';
  else if (a >= 1000) {
    body = moneyNumber(a);
    const point = body.indexOf('.') < 0 ? body.length : body.indexOf('.');
    body = body.slice(0, point - 3) + ',' + body.slice(point - 3);
  } else body = moneyNumber(a);
  return (amount < 0 ? '-$' : '$') + body;
}

const isDrawDate = (date) => typeof date === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(date);
const bonusBallGames = new Set(['101', '113']);

// "11-21-27-36-62,Powerball: 24,Power Play: 2x": the drawn items and the labelled parts after them.
function readDraw(numbers) {
  const parts = String(numbers || '').split(',');
  const items = parts[0].split('-').map((item) => item.trim()).filter((item) => item && item !== 'FREE');
  const extras = parts.slice(1).map((part) => {
    const colon = part.indexOf(':');
    return colon < 0 ? { label: '', value: part.trim() } : { label: part.slice(0, colon).trim(), value: part.slice(colon + 1).trim() };
  });
  return { items, extras };
}

function resultsText(gameName, gameId, draw) {
  const { items, extras } = readDraw(draw.lastDrawNumbers);
  if (items.length === 0) return '';
  let text = gameName + ': ' + items.join(' ');
  if (bonusBallGames.has(gameId) && extras.length > 0 && extras[0].value) text += ' + ' + extras[0].value;
  return text;
}

function currentJackpot(feed) {
  const amount = feed.length > 0 ? Number(feed[0].nextJackpot) : NaN;
  return Number.isFinite(amount) && amount > 0 && feed[0].nextJackpot !== '' ? amount : null;
}

const leadingNumber = (text) => {
  const match = /^\s*(\d+)/.exec(text);
  return match ? Number(match[1]) : null;
};

// The era of a draw's date: the last that began on or before it.
function eraOn(rules, date) {
  const eras = (rules && Array.isArray(rules.eras) ? rules.eras : []).filter((era) => isDrawDate(era.from) && era.from <= date);
  return eras.length > 0 ? eras[eras.length - 1] : null;
}

// Only numbers games with their bonus from a drum of its own are matched here; a digits or keno game's
// lines are told by the app's banner when it next runs.
function lineResult(era, line, draw) {
  const { items, extras } = readDraw(draw.lastDrawNumbers);
  const main = items.map(Number);
  if (!era || era.kind !== 'numbers' || !era.main || main.length !== era.main.count || main.some(Number.isNaN)) return null;
  const result = { main: main.filter((number) => line.numbers.includes(number)).length, bonus: false };
  if (era.bonus && era.bonus.drum !== 'same') {
    const part = extras.find((extra) => extra.label.includes(era.bonus.name) || extra.label === 'Bonus');
    const drawn = part ? leadingNumber(part.value) : null;
    result.bonus = drawn !== null && line.bonus === drawn;
  } else if (era.bonus) return null;
  return result;
}

function factorOf(era, draw) {
  const part = readDraw(draw.lastDrawNumbers).extras.find((extra) => extra.label.includes(era.multiplier.name));
  const factor = part ? leadingNumber(part.value) : null;
  return factor >= 1 && factor <= 1000 ? factor : null;
}

// "3 + Powerball", "3", "3 of 5", "Powerball": what a payouts record names.
function namesResult(match, result, bonusName) {
  const text = String(match).trim().toLowerCase().replace(/\s+/g, ' ');
  if (bonusName && text === bonusName.toLowerCase()) return result.main === 0 && result.bonus;
  const named = /^(\d+)(?: of \d+)?(?: ?\+ ?(.+))?$/.exec(text);
  if (!named) return false;
  return Number(named[1]) === result.main && Boolean(named[2]) === result.bonus && (result.main > 0 || !result.bonus);
}

// The prize a payouts record names: "Jackpot: N/Cash: M" is the jackpot.
function recordPrize(payouts, result, bonusName) {
  for (const record of Array.isArray(payouts) ? payouts : []) {
    if (!record || record.category || record.match === undefined || record.prize === undefined) continue;
    if (!namesResult(record.match, result, bonusName)) continue;
    if (typeof record.prize === 'number') return { prize: formatMoney(record.prize), amount: record.prize };
    const text = String(record.prize);
    if (text.startsWith('Jackpot')) return { jackpot: true };
    return text ? { prize: text, amount: Number(text) || null } : null;
  }
  return null;
}

// The best tier the result reaches: the jackpot, else the highest amount.
function tierPrize(era, line, draw, result, payouts) {
  let best = null;
  const better = (a) => !best || (a.jackpot && !best.jackpot) || (!best.jackpot && (a.amount || 0) > (best.amount || 0));
  for (const tier of era.tiers) {
    if (Math.max(tier.main || 0, 0) !== result.main) continue;
    if (tier.bonus === 1 && !result.bonus) continue;
    const held = { main: result.main, bonus: era.bonus && tier.bonus !== 1 ? false : result.bonus };
    let prize;
    if (tier.jackpot) prize = { jackpot: true };
    else if (tier.prizeText) prize = { prize: tier.prizeText };
    else if (tier.parimutuel || typeof tier.prize !== 'number') prize = recordPrize(payouts, held, era.bonus ? era.bonus.name : '');
    else {
      let amount = tier.prize;
      if (era.multiplier && (line.multiplier || !era.multiplier.option)) {
        const factor = factorOf(era, draw);
        if (era.multiplier.option && typeof tier.optionPrize === 'number') amount = tier.optionPrize;
        else if (factor) amount *= factor;
      }
      prize = { prize: formatMoney(amount), amount };
    }
    if (prize && better(prize)) best = { ...prize, held };
  }
  return best;
}

function covers(line, date, drawDates) {
  if (!line.from || !line.draws) return true;
  if (date < line.from) return false;
  const counted = [...new Set(drawDates)].filter((day) => isDrawDate(day) && day >= line.from && day <= date);
  return counted.length <= line.draws;
}

function readLine(entry) {
  if (!entry || !Array.isArray(entry.numbers) || !entry.numbers.every(Number.isInteger)) return null;
  if (entry.bonus !== undefined && !Number.isInteger(entry.bonus)) return null;
  return { numbers: entry.numbers, bonus: entry.bonus, multiplier: entry.multiplier === true,
    from: typeof entry.from === 'string' ? entry.from : null, draws: Number.isInteger(entry.draws) ? entry.draws : 0 };
}

// Without rules the app reads a line's shape from the draw itself; here only the two games with a bonus
// ball of their own are read so, their prizes then named by the draw's payouts.
function eraFromDraw(gameId, draw) {
  const { items, extras } = readDraw(draw.lastDrawNumbers);
  if (!bonusBallGames.has(gameId) || extras.length === 0 || !extras[0].label) return null;
  return { kind: 'numbers', main: { count: items.length }, bonus: { name: extras[0].label, drum: 'own' }, tiers: [] };
}

// What the best of the saved lines won on a draw, as the app says it.
function wonText(check, draw) {
  const era = check.rules ? eraOn(check.rules, draw.date) : eraFromDraw(check.gameId, draw);
  if (!era) return null;
  const bonusName = era.bonus ? era.bonus.name : '';
  let best = null;
  for (const line of check.lines.map(readLine)) {
    if (!line || !covers(line, draw.date, check.feed.map((each) => each.date))) continue;
    const result = lineResult(era, line, draw);
    if (!result) continue;
    const payouts = check.payouts[draw.date];
    const prize = Array.isArray(era.tiers) && era.tiers.length > 0
      ? tierPrize(era, line, draw, result, payouts)
      : (() => { const named = recordPrize(payouts, result, bonusName); return named && { ...named, held: result }; })();
    if (!prize || (!prize.jackpot && !prize.prize)) continue;
    if (!best || (prize.jackpot && !best.jackpot) || (!best.jackpot && (prize.amount || 0) > (best.amount || 0))) best = prize;
  }
  if (!best) return null;
  if (best.jackpot) return `Your ${check.gameName} line won the jackpot`;
  const { main, bonus } = best.held;
  const matched = main > 0 && bonus ? `${main} + ${bonusName}` : bonus ? bonusName : String(main);
  return `Your ${check.gameName} line matched ${matched}: ${best.prize}`;
}

// check: { gameId, gameName, wanted: { newResults, jackpotOver, numbersWon }, seen: { date, jackpot } or
// null, feed (newest first), rules, lines (as saved), payouts (by date) }.
function checkGame(check) {
  const dated = check.feed.filter((draw) => draw && isDrawDate(draw.date));
  if (dated.length === 0) return { alerts: [], seen: null };
  const jackpot = currentJackpot(check.feed);
  const seenDate = check.seen ? check.seen.date : '';
  const seen = { date: dated[0].date > seenDate ? dated[0].date : seenDate, jackpot };
  if (!check.seen) return { alerts: [], seen };
  const alerts = [];
  const unseen = dated.filter((draw) => draw.date > check.seen.date);
  const { newResults, jackpotOver, numbersWon } = check.wanted;
  if (newResults && unseen.length > 0) {
    const text = resultsText(check.gameName, check.gameId, unseen[0]);
    if (text) alerts.push({ text, kind: 'results', date: unseen[0].date });
  }
  const before = check.seen.jackpot;
  if (jackpotOver && jackpot !== null && jackpot >= jackpotOver && !(typeof before === 'number' && before >= jackpotOver))
    alerts.push({ text: `${check.gameName} jackpot: ${formatMoney(jackpot)}`, kind: 'jackpot', date: seen.date });
  if (numbersWon && check.lines.length > 0)
    for (const draw of unseen) {
      const text = wonText(check, draw);
      if (text) alerts.push({ text, kind: 'won', date: draw.date });
    }
  return { alerts, seen };
}

function wantedOf(choice) {
  if (!choice || typeof choice !== 'object' || Array.isArray(choice)) return null;
  const jackpotOver = typeof choice.jackpotOver === 'number' && choice.jackpotOver > 0 ? choice.jackpotOver : null;
  const wanted = { newResults: choice.newResults === true, jackpotOver, numbersWon: choice.numbersWon === true };
  return wanted.newResults || wanted.jackpotOver || wanted.numbersWon ? wanted : null;
}

self.tarnwickAlerts = { checkGame, formatMoney, wantedOf };

// --- Where things are kept.

function requestDone(request) {
  return new Promise((done, fail) => {
    request.onsuccess = () => done(request.result);
    request.onerror = () => fail(request.error);
  });
}

// The app's documents as its page last saved them; nothing where the app never ran here.
async function readDocuments(names) {
  const found = {};
  let db;
  try {
    const opening = indexedDB.open('/' + shell.edition);
    // A database that is not there yet is the app's to make.
    opening.onupgradeneeded = () => opening.transaction.abort();
    db = await requestDone(opening);
  } catch {
    return found;
  }
  try {
    const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
    for (const name of names) {
      const entry = await requestDone(store.get(`/${shell.edition}/documents/${name}`));
      try {
        if (entry && entry.contents) found[name] = JSON.parse(new TextDecoder().decode(entry.contents));
      } catch {
        // A file that does not decode is the app's to set aside; here it is no choice.
      }
    }
  } catch {
    // No store yet.
  } finally {
    db.close();
  }
  return found;
}

async function ownDatabase() {
  const opening = indexedDB.open(`tarnwick-alerts-${shell.edition}`, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore('seen');
  return requestDone(opening);
}

async function readSeen(db, gameId) {
  const mark = await requestDone(db.transaction(['seen'], 'readonly').objectStore('seen').get(gameId));
  return mark && isDrawDate(mark.date) ? mark : null;
}

async function writeSeen(db, gameId, mark) {
  const transaction = db.transaction(['seen'], 'readwrite');
  transaction.objectStore('seen').put(mark, gameId);
  await new Promise((done, fail) => {
    transaction.oncomplete = done;
    transaction.onerror = () => fail(transaction.error);
  });
}

// A data document from the page's own origin, the app's data server. "no-cache" makes it a conditional
// request on the browser's HTTP cache; nothing goes into this worker's caches.
async function fetchData(path) {
  try {
    const answer = await fetch(new URL(path, self.location.origin), { cache: 'no-cache' });
    return answer.ok ? await answer.json() : null;
  } catch {
    return null;
  }
}

// --- The checks.

async function runChecks() {
  const documents = await readDocuments(['alerts.json', 'tickets.json', 'settings.json']);
  const choices = documents['alerts.json'] || {};
  const tickets = documents['tickets.json'] || {};
  const settings = documents['settings.json'] || {};
  const menu = Array.isArray(settings.menuInfo) ? settings.menuInfo : [];
  const db = await ownDatabase();
  const found = [];
  try {
    for (const item of menu) {
      const gameId = item && String(item.gameId || '');
      const wanted = /^[A-Za-z0-9]{1,10}$/.test(gameId) ? wantedOf(choices[gameId]) : null;
      if (!wanted) continue;
      const feed = await fetchData(`/lottery/gamepage.php?gameId=${gameId}`);
      if (!Array.isArray(feed)) continue;
      const seen = await readSeen(db, gameId);
      const lines = wanted.numbersWon && Array.isArray(tickets[gameId]) ? tickets[gameId].slice(0, 10) : [];
      const check = { gameId, gameName: String(item.gamename || ''), wanted, seen, feed, rules: null, lines, payouts: {} };
      if (lines.length > 0 && seen) {
        check.rules = await fetchData(`/lottery/rules.php?gameId=${gameId}`);
        for (const draw of feed.filter((each) => each && isDrawDate(each.date) && each.date > seen.date))
          check.payouts[draw.date] = await fetchData(`/lottery/payouts.php?gameId=${gameId}&date=${draw.date}`);
      }
      const result = checkGame(check);
      if (result.seen) await writeSeen(db, gameId, result.seen);
      for (const alert of result.alerts) found.push({ ...alert, gameId });
    }
  } finally {
    db.close();
  }
  // A player looking at the app is told by its own banner.
  const windows = await self.clients.matchAll({ type: 'window' });
  if (windows.some((client) => client.visibilityState === 'visible')) return;
  for (const alert of found)
    await self.registration.showNotification(alert.text, {
      tag: `${alert.gameId}-${alert.kind}-${alert.date}`,
      icon: new URL('icon-192.png', self.registration.scope).href,
      data: { gameId: alert.gameId, url: new URL(`./?alert=${alert.gameId}`, self.registration.scope).href },
    });
}

// One check at a time: a visit's and the browser's sync may come together.
let checking = Promise.resolve();
function checkAlerts() {
  checking = checking.then(runChecks).catch((error) => console.warn('tarnwick: alert checks failed', error));
  return checking;
}

self.addEventListener('periodicsync', (event) => {
  if (event.tag === alertsSyncTag) event.waitUntil(checkAlerts());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === alertsCheckMessage) event.waitUntil(checkAlerts());
});

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  const { gameId, url } = event.notification.data || {};
  event.waitUntil((async () => {
    const windows = await self.clients.matchAll({ type: 'window' });
    const open = windows.find((client) => client.url.startsWith(self.registration.scope));
    if (open) {
      await open.focus();
      open.postMessage({ type: alertsOpenMessage, gameId });
      return;
    }
    await self.clients.openWindow(url);
  })());
});
