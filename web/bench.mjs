// ./scripts/bench --web: the state edition in Debian's headless Chromium on a phone's screen, beside the
// bare SDL2 page (bench/bare_page_web.cpp) built the same way, both served from one loopback server with
// their precompressed files, the data endpoints passed on to nginx. Prints the rows of a Markdown table.
// With --phone, a phone on a cellular network through the DevTools protocol: 150 ms a request, 1.6 Mbps down,
// 750 kbps up, the CPU 4x slower, the service worker throttled too; then also the moment the app first draws
// a page's rows (the page's own mark), checked by a screenshot taken then, and the bytes up to it.
//   node web/bench.mjs --bare DIR [--runs N] [--phone]
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch } from './tests/browser.mjs';
import { buildWeb, dumpOf, front, isData, serve, shownTexts, tap } from './tests/harness.mjs';

const options = { runs: '5' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (name === 'phone') {
    options.phone = true;
    i -= 1;
  } else {
    options[name] = process.argv[i + 1];
  }
}
if (!options.bare) throw new Error('missing --bare DIR (bare_page.js and .wasm)');
const runs = Number(options.runs);

// The state edition at /, the bare page at /bare/ with the font the app draws its title in.
const site = mkdtempSync(join(tmpdir(), 'tarnwick-bench-site-'));
cpSync(join(buildWeb, 'state'), site, { recursive: true });
const bareDir = join(site, 'bare');
cpSync(new URL('../bench/bare_page.html', import.meta.url).pathname, join(bareDir, 'index.html'));
for (const file of ['bare_page.js', 'bare_page.wasm']) cpSync(join(options.bare, file), join(bareDir, file));
// The whole face, as the bare page had it before the app's were cut down.
const wholeFace = readFileSync(join(site, 'index.html'), 'utf8')
  .match(/"fonts\/LiberationSans-Regular\.ttf":"(whole-fonts\/LiberationSans-Regular\.[0-9a-f]+\.ttf)"/)[1];
cpSync(join(site, wholeFace), join(bareDir, 'LiberationSans-Regular.ttf'));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.rss': 'application/rss+xml', '.png': 'image/png', '.ttf': 'font/ttf', '.otf': 'font/otf' };

// As nginx's brotli_static and gzip_static: the .br beside a file when the browser takes brotli, else the
// .gz when it takes gzip (the bare page's files are gzipped here and have no .br: the reference stays as
// it was); hashed names kept for a year, pages asked again.
function answer(request) {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  let file = normalize(join(site, path.endsWith('/') ? path + 'index.html' : path));
  if (!file.startsWith(site) || !existsSync(file) || statSync(file).isDirectory()) return 404;
  return (response) => {
    const headers = { 'content-type': types[extname(file)] || 'application/octet-stream', vary: 'Accept-Encoding',
      'cache-control': /\.[0-9a-f]{12}[./]|\/bare\/bare_page\.|\.ttf$/.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache' };
    let body = readFileSync(file);
    const accepted = request.headers['accept-encoding'] || '';
    if (/\bbr\b/.test(accepted) && existsSync(file + '.br')) {
      body = readFileSync(file + '.br');
      headers['content-encoding'] = 'br';
    } else if (/gzip/.test(accepted) && /\.(html|m?js|wasm|json|webmanifest|rss|ttf|otf)$/.test(file)) {
      const packed = existsSync(file + '.gz') ? readFileSync(file + '.gz') : gzipSync(body, { level: 9 });
      if (packed.length < body.length) {
        body = packed;
        headers['content-encoding'] = 'gzip';
      }
    }
    headers['content-length'] = String(body.length);
    response.writeHead(200, headers);
    response.end(body);
  };
}

const nginx = await serve();
// The first screens' pictures are the data tree's, as the endpoints.
const server = await front(nginx.url,
  (request) => (isData(request) || request.url.startsWith('/first-paint/') ? null : answer(request)));
const browser = await launch();

const cellular = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const cpuSlowdown = 4;

async function throttle(client) {
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions', cellular);
  // A worker's target has no Emulation domain in every Chromium: its network is what it fetches with.
  await client.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown }).catch(() => {});
}

// The worker of a phone visit, throttled as its page is, from its start on.
if (options.phone) {
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker') return;
    try {
      await throttle(await target.createCDPSession());
    } catch {
      // A worker that ended before it could be reached has nothing left to throttle.
    }
  });
}

// Whether the screenshot's band under the bar holds a drawn page: the rows' texts and balls in many colours,
// where the splash or an empty page is one or two. Decoded in a blank page of the browser.
async function bandDrawn(png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const top = Math.floor(bitmap.height * 0.2);
      const band = context.getImageData(0, top, bitmap.width, Math.floor(bitmap.height * 0.6)).data;
      const colours = new Set();
      for (let i = 0; i < band.length; i += 4) colours.add((band[i] >> 4) << 8 | (band[i + 1] >> 4) << 4 | band[i + 2] >> 4);
      return colours.size >= 16;
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

// A tap on the first row's first text, sent once the rows are drawn and the screenshot taken: how long the
// app took to answer it (its game page current, polled every 20 ms); then back to the state page.
async function answeredTap(page) {
  const dump = await dumpOf(page);
  const row = shownTexts(dump).find((text) => text.y > dump.content.statusBarHeight + 60);
  const sent = await page.evaluate(() => performance.now());
  await tap(page, row);
  await page.waitForFunction(() => window.tarnwick.dump().scenes.current.startsWith('gamePage'),
    { timeout: 60000, polling: 20 });
  const answered = await page.evaluate(() => performance.now());
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.tarnwick.dump().scenes.current === 'statePage', { timeout: 60000, polling: 100 });
  return answered - sent;
}

// One visit: the bytes and requests on the wire (bodies as sent, with their headers) of everything the page
// loaded before its first frame, and the moment of that frame since the navigation began. On a phone also
// the moment the rows are first drawn, whether a screenshot then shows them, and every byte up to then
// (data included), from the page's resource timing.
async function visit(page, url, flag) {
  const client = await page.createCDPSession();
  if (options.phone) await throttle(client);
  else await client.send('Network.enable');
  const urls = new Map();
  let bytes = 0;
  let requests = 0;
  client.on('Network.requestWillBeSent', (event) => urls.set(event.requestId, event.request.url));
  client.on('Network.loadingFinished', (event) => {
    if (isData({ url: new URL(urls.get(event.requestId) || '', 'http://x').pathname })) return;
    bytes += event.encodedDataLength;
    // An answer from the browser's cache costs no bytes and no request on the wire.
    if (event.encodedDataLength > 0) requests += 1;
  });
  await page.goto(url);
  let rows = null;
  if (options.phone) {
    // Readable: the first screen's picture shown (web/first_paint.js) or the app's rows drawn, whichever
    // comes first; the bare page's one frame is its whole page.
    await page.waitForFunction((name) => window.tarnwickFirstPaint?.status === 'shown' ||
      window[name]?.rowsShownMs > 0 || (name === 'bare' && window.bare?.ready), { timeout: 120000, polling: 'raf' }, flag);
    // A picture is in the page from its mark on, but its image may still be decoding, and a screenshot
    // then shows its empty layer: the check waits for the decode and the frame after it.
    await page.evaluate(async () => {
      await document.querySelector('#first-paint img')?.decode().catch(() => {});
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    });
    const drawn = await bandDrawn(Buffer.from((await client.send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
    rows = await page.evaluate((name) => {
      const at = window.tarnwickFirstPaint?.shownMs || window[name].rowsShownMs || window[name].firstFrameMs;
      const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
        .filter((entry) => entry.responseEnd <= at && entry.transferSize > 0);
      return { ms: at, picture: Boolean(window.tarnwickFirstPaint?.shownMs),
        bytes: entries.reduce((sum, entry) => sum + entry.transferSize, 0), requests: entries.length };
    }, flag);
    rows.drawn = drawn;
  }
  await page.waitForFunction((name) => window[name] && window[name].ready, { timeout: 60000 }, flag);
  const ms = await page.evaluate((name) => window[name].firstFrameMs, flag);
  if (options.phone && flag === 'tarnwick') {
    await page.waitForFunction(() => window.tarnwick.rowsShownMs > 0, { timeout: 120000 });
    rows.appRowsMs = await page.evaluate(() => window.tarnwick.rowsShownMs);
    rows.touchMs = await answeredTap(page);
  }
  // Events of the last answers may still be on their way.
  await new Promise((done) => setTimeout(done, 300));
  await client.detach();
  return { bytes, requests, ms, rows };
}

const results = { app: { first: [], repeat: [] }, bare: { first: [], repeat: [] } };
try {
  for (let run = 0; run < runs; run++) {
    for (const [name, path, flag] of [['app', '/', 'tarnwick'], ['bare', '/bare/', 'bare']]) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        results[name].first.push(await visit(page, server.url + path, flag));
        // A repeat visit comes after a visit that ended once its page held still: by then the page has
        // kept its picture of the first screen (web/saved_first_paint.js).
        if (flag === 'tarnwick') {
          await page.waitForFunction(() => window.tarnwickSavedFirstPaint.keptMark !== null, { timeout: 60000 })
            .catch(() => {});
        }
        results[name].repeat.push(await visit(page, server.url + path, flag));
      } finally {
        await context.close();
      }
    }
  }
} finally {
  await browser.close();
  await server.stop();
  await nginx.stop();
  rmSync(site, { recursive: true, force: true });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const summary = (values, digits) =>
  `${median(values).toFixed(digits)} [${Math.min(...values).toFixed(digits)}-${Math.max(...values).toFixed(digits)}]`;
const kb = (list) => list.map((visit) => visit.bytes / 1024);
const ms = (list) => list.map((visit) => visit.ms);
const yes = (ok) => (ok ? 'yes' : 'no');

const firstKb = median(kb(results.app.first));
const ratio = median(ms(results.app.first)) / median(ms(results.bare.first));
const repeatRatio = median(ms(results.app.repeat)) / median(ms(results.bare.repeat));
if (options.phone) {
  const rowsMs = (list) => list.map((visit) => visit.rows.ms);
  const rowsKb = (list) => list.map((visit) => visit.rows.bytes / 1024);
  const allDrawn = (list) => list.every((visit) => visit.rows.drawn);
  const firstRows = median(rowsMs(results.app.first));
  const rowsRatio = firstRows / median(ms(results.bare.first));
  const repeatRows = median(rowsMs(results.app.repeat)) / median(ms(results.bare.repeat));
  const rowsBytes = median(rowsKb(results.app.first));
  const pictured = results.app.first.filter((visit) => visit.rows.picture).length;
  console.log(`| phone, first visit: the state page's results readable (the first screen's picture shown in ${pictured} of ${runs} runs, else the app's rows drawn; the page's mark; screenshot then shows them: ${allDrawn(results.app.first) ? 'every run' : 'not every run'}) | ${summary(rowsMs(results.app.first), 0)} ms | bare SDL2 page's frame ${summary(ms(results.bare.first), 0)} ms (${rowsRatio.toFixed(2)}x) | <= 2,500 ms | ${yes(firstRows <= 2500)} |`);
  const appRows = results.app.first.map((visit) => visit.rows.appRowsMs);
  console.log(`| phone, first visit: the app's own rows drawn | ${summary(appRows, 0)} ms | | | |`);
  console.log(`| phone, first visit: bytes up to the rows drawn (everything, data included) | ${summary(rowsKb(results.app.first), 0)} KB in ${median(results.app.first.map((v) => v.rows.requests))} requests | bare page ${summary(rowsKb(results.bare.first), 0)} KB in ${median(results.bare.first.map((v) => v.rows.requests))} | <= 700 KB | ${yes(rowsBytes <= 700)} |`);
  const touched = results.app.first.map((visit) => visit.rows.touchMs);
  console.log(`| phone, first visit: a tap on the first row, sent once the rows are drawn, to its game page shown | ${summary(touched, 0)} ms | | | |`);
  const kept = results.app.repeat.filter((visit) => visit.rows.picture).length;
  console.log(`| phone, repeat visit: the state page's results readable (the saved picture shown in ${kept} of ${runs} runs, else the app's rows drawn; screenshot then shows them: ${allDrawn(results.app.repeat) ? 'every run' : 'not every run'}) | ${summary(rowsMs(results.app.repeat), 0)} ms | bare SDL2 page's frame ${summary(ms(results.bare.repeat), 0)} ms | <= 1.2x the bare page (now ${repeatRows.toFixed(2)}x) | ${yes(repeatRows <= 1.2)} |`);
  console.log(`| phone, repeat visit: the app's own rows drawn | ${summary(results.app.repeat.map((visit) => visit.rows.appRowsMs), 0)} ms | | | |`);
}
console.log(`| bytes of a first visit to the state edition, up to its first frame (compressed, with headers) | ${summary(kb(results.app.first), 0)} KB in ${median(results.app.first.map((v) => v.requests))} requests | bare page ${summary(kb(results.bare.first), 0)} KB | <= 1,536 KB | ${yes(firstKb <= 1536)} |`);
console.log(`| bytes of a repeat visit, up to the first frame | ${summary(kb(results.app.repeat), 1)} KB in ${median(results.app.repeat.map((v) => v.requests))} requests | bare page ${summary(kb(results.bare.repeat), 1)} KB | | |`);
console.log(`| navigation to the first presented frame of the state page, first visit | ${summary(ms(results.app.first), 0)} ms | bare SDL2 page ${summary(ms(results.bare.first), 0)} ms | <= 1.5x the bare page (now ${ratio.toFixed(2)}x) | ${yes(ratio <= 1.5)} |`);
console.log(`| the same, repeat visit | ${summary(ms(results.app.repeat), 0)} ms | bare SDL2 page ${summary(ms(results.bare.repeat), 0)} ms | <= 1.5x the bare page (now ${repeatRatio.toFixed(2)}x) | ${yes(repeatRatio <= 1.5)} |`);
