// ./scripts/bench --web: the state edition in Debian's headless Chromium on a phone's screen, beside the
// bare SDL2 page (bench/bare_page_web.cpp) built the same way, both served from one loopback server with
// their precompressed files, the data endpoints passed on to nginx. Prints the rows of a Markdown table.
//   node web/bench.mjs --bare DIR [--runs N]
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch } from './tests/browser.mjs';
import { buildWeb, front, isData, serve } from './tests/harness.mjs';

const options = { runs: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.bare) throw new Error('missing --bare DIR (bare_page.js and .wasm)');
const runs = Number(options.runs);

// The state edition at /, the bare page at /bare/ with the font the app draws its title in.
const site = mkdtempSync(join(tmpdir(), 'tarnwick-bench-site-'));
cpSync(join(buildWeb, 'state'), site, { recursive: true });
const bareDir = join(site, 'bare');
cpSync(new URL('../bench/bare_page.html', import.meta.url).pathname, join(bareDir, 'index.html'));
for (const file of ['bare_page.js', 'bare_page.wasm']) cpSync(join(options.bare, file), join(bareDir, file));
const packageDir = readFileSync(join(site, 'index.html'), 'utf8').match(/"package":"(package\.[0-9a-f]+\/)"/)[1];
cpSync(join(site, packageDir, 'fonts/LiberationSans-Regular.ttf'), join(bareDir, 'LiberationSans-Regular.ttf'));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.rss': 'application/rss+xml', '.png': 'image/png', '.ttf': 'font/ttf', '.otf': 'font/otf' };

// As nginx's gzip_static: the .gz beside a file when the browser takes gzip (the bare page's files are
// compressed here, as scripts/build-web does the app's); hashed names kept for a year, pages asked again.
function answer(request) {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  let file = normalize(join(site, path.endsWith('/') ? path + 'index.html' : path));
  if (!file.startsWith(site) || !existsSync(file) || statSync(file).isDirectory()) return 404;
  return (response) => {
    const headers = { 'content-type': types[extname(file)] || 'application/octet-stream', vary: 'Accept-Encoding',
      'cache-control': /\.[0-9a-f]{12}[./]|\/bare\/bare_page\.|\.ttf$/.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache' };
    let body = readFileSync(file);
    if (/gzip/.test(request.headers['accept-encoding'] || '') && /\.(html|m?js|wasm|json|webmanifest|rss|ttf|otf)$/.test(file)) {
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
const server = await front(nginx.url, (request) => (isData(request) ? null : answer(request)));
const browser = await launch();

// One visit: the bytes and requests on the wire (bodies as sent, with their headers) of everything the page
// loaded before its first frame, and the moment of that frame since the navigation began.
async function visit(page, url, flag) {
  const client = await page.createCDPSession();
  await client.send('Network.enable');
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
  await page.waitForFunction((name) => window[name] && window[name].ready, { timeout: 60000 }, flag);
  const ms = await page.evaluate((name) => window[name].firstFrameMs, flag);
  // Events of the last answers may still be on their way.
  await new Promise((done) => setTimeout(done, 300));
  await client.detach();
  return { bytes, requests, ms };
}

const results = { app: { first: [], repeat: [] }, bare: { first: [], repeat: [] } };
try {
  for (let run = 0; run < runs; run++) {
    for (const [name, path, flag] of [['app', '/', 'tarnwick'], ['bare', '/bare/', 'bare']]) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        results[name].first.push(await visit(page, server.url + path, flag));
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
console.log(`| bytes of a first visit to the state edition, up to its first frame (compressed, with headers) | ${summary(kb(results.app.first), 0)} KB in ${median(results.app.first.map((v) => v.requests))} requests | bare page ${summary(kb(results.bare.first), 0)} KB | <= 1,536 KB | ${yes(firstKb <= 1536)} |`);
console.log(`| bytes of a repeat visit, up to the first frame | ${summary(kb(results.app.repeat), 1)} KB in ${median(results.app.repeat.map((v) => v.requests))} requests | bare page ${summary(kb(results.bare.repeat), 1)} KB | | |`);
console.log(`| navigation to the first presented frame of the state page, first visit | ${summary(ms(results.app.first), 0)} ms | bare SDL2 page ${summary(ms(results.bare.first), 0)} ms | <= 1.5x the bare page (now ${ratio.toFixed(2)}x) | ${yes(ratio <= 1.5)} |`);
console.log(`| the same, repeat visit | ${summary(ms(results.app.repeat), 0)} ms | bare SDL2 page ${summary(ms(results.bare.repeat), 0)} ms | <= 1.5x the bare page (now ${repeatRatio.toFixed(2)}x) | ${yes(repeatRatio <= 1.5)} |`);
