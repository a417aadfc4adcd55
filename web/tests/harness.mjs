// What the browser tests share: the site and the data served by nginx on loopback, and reading the app's
// dump in the page to find where to touch.
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const buildWeb = process.env.TARNWICK_BUILD_WEB || join(sourceDir, 'build-web');
// The desktop build whose tools and data the tests use (the test build under ctest).
export const buildDir = process.env.TARNWICK_BUILD_DIR || join(buildWeb, 'native');
export const sampleData = join(buildDir, 'sample-data');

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

// A real touch at a point of the content, converted to CSS pixels by the page's own scale.
export async function tap(page, point) {
  const { scale, left, top } = await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { scale: window.tarnwick.scale, left: box.left, top: box.top };
  });
  await page.touchscreen.tap(left + point.x * scale, top + point.y * scale);
}

export async function tapText(page, text) {
  await tap(page, await until(page, (dump) => findText(dump, text), `the text "${text}"`));
}

export const pending = (dump) => dump.transfers.some((transfer) => transfer.status === 'pending');
