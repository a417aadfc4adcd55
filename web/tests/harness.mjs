// What the browser tests share: the site and the data served by nginx on loopback, and reading the app's
// dump in the page to find where to touch.
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, open } from './browser.mjs';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const buildWeb = process.env.TARNWICK_BUILD_WEB || join(sourceDir, 'build-web');
// The desktop build whose tools and data the tests use (the test build under ctest).
export const buildDir = process.env.TARNWICK_BUILD_DIR || join(buildWeb, 'native');
export const sampleData = join(buildDir, 'sample-data');

// One served site and one browser for a whole test file, stopped after its last test; the tests read
// them from the returned object (`const { site, browser } = run;`).
export function servedInBrowser() {
  const run = { site: null, browser: null };
  before(async () => {
    run.site = await serve();
    run.browser = await launch();
  });
  after(async () => {
    await run.browser?.close();
    await run.site?.stop();
  });
  return run;
}

// scripts/serve-nginx with both editions: the state edition at /, the all-states edition at /all/.
export async function serve() {
  const site = mkdtempSync(join(tmpdir(), 'tarnwick-site-'));
  cpSync(join(buildWeb, 'state'), site, { recursive: true });
  cpSync(join(buildWeb, 'all'), join(site, 'all'), { recursive: true });
  const child = spawn(join(sourceDir, 'scripts/serve-nginx'), [sampleData], {
    env: { ...process.env, TARNWICK_WEB_SITE: site, TARNWICK_SERVER_BINARY: join(buildDir, 'tarnwick-server') },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((done, fail) => {
    lines.once('line', (line) => done(line.replace(/^listening on /, '')));
    child.once('exit', (code) => fail(new Error('serve-nginx ended with ' + code)));
  });
  const stopped = new Promise((done) => child.once('exit', done));
  return {
    url,
    // The served folder, for a test that puts another build in place.
    site,
    async stop() {
      child.kill('SIGTERM');
      await stopped;
      rmSync(site, { recursive: true, force: true });
    },
  };
}

export async function dumpOf(page) {
  return page.evaluate(() => window.tarnwick.dump());
}

// Polls the dump until check gives something true; that is returned.
export async function until(page, check, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    last = await dumpOf(page);
    const result = last && check(last);
    if (result) return result;
    if (Date.now() > end) {
      const shown = last ? shownTexts(last).map((t) => t.text).join(' | ') : 'no dump';
      throw new Error(`waited ${timeout} ms for ${what}; scenes ${JSON.stringify(last?.scenes)}; texts: ${shown}`);
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

// Resolves once the app has run at least one more frame: its loop runs on the browser's animation frames.
export async function nextFrame(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The dump once check holds with no transfer pending, and still so with the same display tree a frame
// later: nothing is moving, fading, listing or loading any more.
export async function steady(page, check, what, timeout = 20000) {
  const end = Date.now() + timeout;
  const placed = (dump) => JSON.stringify(dump.stage);
  for (;;) {
    const left = Math.max(0, end - Date.now());
    const first = await until(page, (dump) => check(dump) && !pending(dump) && dump, what, left);
    await nextFrame(page);
    const second = await dumpOf(page);
    if (check(second) && !pending(second) && placed(second) === placed(first)) return second;
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what} to hold still`);
  }
}

export async function started(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.tarnwick && window.tarnwick.ready, { timeout: 30000 });
}

// Every shown text of the dump with its bounds (content units), in drawing order, as the automation
// script's tap-text sees them: visible, not transparent, its centre on the screen.
export function shownTexts(dump) {
  const width = dump.content.width;
  const height = dump.content.height;
  const found = [];
  const walk = (node) => {
    if (!node.visible || node.alpha <= 0) return;
    if (node.children) node.children.forEach(walk);
    if (node.type !== 'text') return;
    const [left, top, right, bottom] = node.bounds;
    const x = (left + right) / 2;
    const y = (top + bottom) / 2;
    if (x >= 0 && x <= width && y >= 0 && y <= height) found.push({ text: node.text, left, top, right, bottom, x, y });
  };
  walk(dump.stage);
  return found;
}

export function findText(dump, text) {
  const matches = shownTexts(dump).filter((shown) => shown.text === text);
  return matches[matches.length - 1] || null;
}

export function findImage(dump, image) {
  let found = null;
  const walk = (node) => {
    if (!node.visible || node.alpha <= 0) return;
    if (node.children) node.children.forEach(walk);
    if (node.type === 'image' && node.image === image) found = node;
  };
  walk(dump.stage);
  return found && { x: (found.bounds[0] + found.bounds[2]) / 2, y: (found.bounds[1] + found.bounds[3]) / 2 };
}

// A real touch at a point of the content, converted to CSS pixels by the page's own scale. A quick finger's:
// its start and end go to the browser together, as each waits for a frame of the page, and the app takes
// a touch that spans slow frames (a busy machine's) for a long one, not a tap.
export async function tap(page, point) {
  const { scale, left, top } = await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { scale: window.tarnwick.scale, left: box.left, top: box.top };
  });
  const finger = { x: left + point.x * scale, y: top + point.y * scale };
  const input = await page.createCDPSession();
  try {
    await Promise.all([
      input.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] }),
      input.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
    ]);
  } finally {
    await input.detach();
  }
}

export async function tapText(page, text) {
  await tap(page, await until(page, (dump) => findText(dump, text), `the text "${text}"`));
}

export const pending = (dump) => dump.transfers.some((transfer) => transfer.status === 'pending');

// A front of the site on its own loopback port that passes every request on to nginx (upstream) unless
// fault(request) names what to do instead:
//   'down'   close the connection without an answer, as a stopped server
//   'hang'   never answer
//   'cut'    the answer's headers and half its body, then close
//   'stall'  the answer's headers and half its body, then nothing more
//   a number answer with that status
//   a function   called with the response, to answer as it will
// A fault may also be {rewrite: (body) => body}: the upstream answer with its body replaced.
export async function front(upstream, fault = () => null) {
  const target = new URL(upstream);
  const held = new Set();
  let current = fault;
  const pass = (request, response, rewrite) => {
    const headers = { ...request.headers, host: target.host };
    if (rewrite) delete headers['accept-encoding'];
    const onward = http.request(
      { host: target.hostname, port: target.port, path: request.url, method: request.method, headers },
      (answer) => {
        if (!rewrite) {
          response.writeHead(answer.statusCode, answer.headers);
          answer.pipe(response);
          return;
        }
        const chunks = [];
        answer.on('data', (chunk) => chunks.push(chunk));
        answer.on('end', () => rewrite(answer, Buffer.concat(chunks)));
      });
    onward.on('error', () => response.destroy());
    request.pipe(onward);
  };
  const server = http.createServer((request, response) => {
    const what = current(request);
    if (!what) return pass(request, response);
    if (what === 'down') return request.socket.destroy();
    if (what === 'hang') return held.add(request.socket);
    if (typeof what === 'function') return what(response);
    if (typeof what === 'number') {
      response.writeHead(what, { 'content-type': 'text/plain', 'cache-control': 'no-store' });
      return response.end(`status ${what}\n`);
    }
    pass(request, response, (answer, body) => {
      const headers = { ...answer.headers, 'cache-control': 'no-store' };
      delete headers.etag;
      delete headers['last-modified'];
      if (what.rewrite) body = Buffer.from(what.rewrite(body));
      headers['content-length'] = String(body.length);
      response.writeHead(answer.statusCode, headers);
      if (what === 'cut' || what === 'stall') {
        const half = body.subarray(0, Math.floor(body.length / 2));
        // A cut closes once the half has left, so that the client has it before the end.
        if (what === 'cut') return response.write(half, () => response.destroy());
        response.write(half);
        held.add(request.socket);
        return;
      }
      response.end(body);
    });
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    url,
    set fault(next) {
      current = next;
    },
    async stop() {
      for (const socket of held) socket.destroy();
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    },
  };
}

// The data endpoints, as against the pages and files of the site.
// A page of the served run in a browser context of its own (its own IndexedDB and HTTP cache) on a front
// of the run's site with the fault given; both closed after the test.
export async function visit(run, t, fault = () => null) {
  const site = await front(run.site.url, fault);
  const context = await run.browser.createBrowserContext();
  const page = await open(context);
  t.after(async () => {
    t.diagnostic(page.consoleLines.join('\n'));
    await context.close();
    await site.stop();
  });
  return { site, page };
}

export const isData = (request) => request.url.startsWith('/lottery/');

// Every file of an edition's saved folders as IndexedDB holds it: path -> text.
export async function savedFiles(page) {
  return page.evaluate(async () => {
    const name = '/' + window.tarnwick.edition;
    const db = await new Promise((done, fail) => {
      const open = indexedDB.open(name);
      open.onsuccess = () => done(open.result);
      open.onerror = () => fail(open.error);
    });
    try {
      const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      const [keys, values] = await Promise.all([store.getAllKeys(), store.getAll()].map(
        (request) => new Promise((done, fail) => {
          request.onsuccess = () => done(request.result);
          request.onerror = () => fail(request.error);
        })));
      const files = {};
      keys.forEach((key, i) => {
        if (values[i].contents) files[key] = new TextDecoder().decode(values[i].contents);
      });
      return files;
    } finally {
      db.close();
    }
  });
}

// The automation lines that reach each of the app's main screens from a start, for nativeDump; an edition
// other than the state one is named.
const toMyNumbers = ['settle', 'tap 287 45', 'settle', 'tap-text My Numbers', 'settle', 'tap-text Powerball', 'settle'];
export const mainScreens = {
  state: { lines: ['settle'] },
  game: { lines: ['settle', 'tap 160 140', 'settle'] },
  payouts: { lines: ['settle', 'tap 160 140', 'settle', 'tap 160 180', 'settle'] },
  menu: { lines: ['settle', 'tap 287 45', 'settle'] },
  chooser: { edition: 'all', lines: ['settle'] },
  myNumbers: { lines: toMyNumbers },
  pad: { lines: [...toMyNumbers, 'tap-text Add Numbers', 'settle'] },
};

// The desktop app of the test build, run headless with an automation script against a data server; its
// dump at the end.
export function nativeDump({ server, edition = 'state', size, scale = 2, script = 'settle\n' }) {
  const folder = mkdtempSync(join(tmpdir(), 'tarnwick-native-'));
  const dump = join(folder, 'dump.json');
  writeFileSync(join(folder, 'script.txt'), `${script}dump ${dump}\n`);
  const args = ['--headless', '--package', join(buildDir, 'packages', edition), '--data', join(folder, 'data'),
    '--server', server, '--scale', String(scale), '--script', join(folder, 'script.txt')];
  if (size) args.push('--size', `${size.width}x${size.height}`);
  return new Promise((done, fail) => {
    const child = spawn(join(buildDir, 'tarnwick'), args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (chunk) => (errors += chunk));
    child.on('exit', (code) => {
      try {
        if (code !== 0) throw new Error(`tarnwick ended with ${code}: ${errors}`);
        done(JSON.parse(readFileSync(dump, 'utf8')));
      } catch (error) {
        fail(error);
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    });
  });
}
