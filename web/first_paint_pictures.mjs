// Draws the first screen of each browser edition with the headless app, for the page to show before its
// WebAssembly arrives (web/first_paint.js): the state edition's state page and the all-states edition's
// chooser, as a first visit (no saved data) sees them, at each viewport and density given. Into
// OUT/first-paint/EDITION/ go WxH@D.webp, the screen in device pixels, and WxH.json, what a reader is told
// of it, where, and when it was drawn, and the images and font files it draws.
//   node web/first_paint_pictures.mjs --app BIN --packages DIR --data DATA --out TREE
//        [--server BIN] [--viewports 390x844,...] [--densities 1,2,3]
// DIR holds the packages state/ and all/; DATA is the data folder the pictures show (tarnwick-server
// serves it to the app on loopback while it draws); BIN's folder's tarnwick-server unless --server.
// The pictures are put in place together, by renaming a new folder over OUT/first-paint.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { readerLines } from './accessible_layer.mjs';

// The content width the page lays the app out at (web/page.js).
export const contentWidth = 320;

// What a publish draws unless told otherwise. The build writes it into each page (web/assemble.mjs), which
// asks only for these: another viewport's or density's request would only find nothing.
export const drawnByDefault = { viewports: ['390x844'], densities: [1, 2, 3] };

// The app's content height in a viewport of width x height CSS pixels, as web/page.js works it out.
export const contentHeight = (width, height) => Math.max(1, Math.floor(height / (width / contentWidth)));

function parseOptions(argv) {
  const options = { viewports: drawnByDefault.viewports.join(','), densities: drawnByDefault.densities.join(',') };
  for (let i = 0; i < argv.length; i += 2) options[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const name of ['app', 'packages', 'data', 'out'])
    if (!options[name]) throw new Error('missing --' + name);
  options.server ||= join(dirname(options.app), 'tarnwick-server');
  options.viewports = options.viewports.split(',').map((text) => {
    const match = /^(\d+)x(\d+)$/.exec(text);
    if (!match) throw new Error('a viewport is WIDTHxHEIGHT, not ' + text);
    return { width: Number(match[1]), height: Number(match[2]) };
  });
  options.densities = options.densities.split(',').map(Number);
  if (options.densities.some((density) => !(density >= 1 && density <= 4)))
    throw new Error('densities are from 1 to 4');
  return options;
}

// The time of day the status strip shows: the page covers it, as the picture's would be stale.
export function clockBounds(dump) {
  const strip = dump.content.statusBarHeight || 0;
  const found = [];
  const walk = (node) => {
    if (node.visible === false) return;
    (node.children || []).forEach(walk);
    if (node.type === 'text' && node.bounds[3] <= strip) found.push(node.bounds);
  };
  walk(dump.stage);
  return found;
}

// The package's images the screen holds (hidden ones left out), for the page to load before the app's start; the rest
// come after its first frame.
export function drawnImages(dump) {
  const found = new Set();
  const walk = (node) => {
    if (node.visible === false) return;
    if (typeof node.image === 'string') found.add(node.image);
    (node.children || []).forEach(walk);
  };
  walk(dump.stage);
  return [...found].sort();
}

// The package's font files the screen's texts are drawn in, by the build settings' map from the names the
// texts use, with the two faces the renderer falls back to: the page loads the others after the first frame.
export function drawnFonts(dump, fontMap) {
  const found = new Set(['fonts/LiberationSans-Regular.ttf', 'fonts/LiberationSans-Bold.ttf']);
  const walk = (node) => {
    if (node.visible === false) return;
    if (node.type === 'text' && typeof node.font === 'string') {
      const file = typeof fontMap[node.font] === 'string' ? fontMap[node.font] : node.font;
      if (file.startsWith('fonts/')) found.add(file);
    }
    (node.children || []).forEach(walk);
  };
  walk(dump.stage);
  return [...found].sort();
}

// A palette of 64 colours, without dithering, keeps text and balls as drawn (the app's frame that replaces the
// picture differs from it no more than with 256); stored as lossless WebP, which every browser that runs the
// app decodes, it takes half the bytes of a 256-colour PNG. The picture is the first thing a visit
// downloads, so each byte of it delays the app (cwebp's level 7: 9 saves 1% more in 30 times as long).
// Without Debian's pngquant the colours stay as drawn.
function compress(drawn, picture) {
  const quantised = spawnSync('pngquant', ['--speed', '1', '--nofs', '--force', '--output', drawn, '64', drawn]);
  if (quantised.error && quantised.error.code !== 'ENOENT') throw quantised.error;
  const packed = spawnSync('cwebp', ['-quiet', '-lossless', '-z', '7', '-metadata', 'none', drawn, '-o', picture],
    { encoding: 'utf8' });
  if (packed.error?.code === 'ENOENT') throw new Error('cwebp is missing: scripts/install-deps installs webp');
  if (packed.error || packed.status !== 0) throw new Error('cwebp: ' + (packed.stderr || packed.error || packed.status));
}

function fontMap(packageDir) {
  const settings = JSON.parse(readFileSync(join(packageDir, 'build-settings.json'), 'utf8'));
  return settings.fonts && typeof settings.fonts === 'object' ? settings.fonts : {};
}

async function startServer(binary, data) {
  const child = spawn(binary, ['--data', data, '--host', '127.0.0.1', '--port', '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((done, fail) => {
    lines.once('line', (line) => done(line.replace(/^listening on /, '')));
    child.once('exit', (code) => fail(new Error('the data server ended with ' + code)));
  });
  return { url, stop: () => child.kill('SIGTERM') };
}

// One headless start on empty saved folders: the first screen once nothing loads or moves any more.
function draw(options, server, edition, viewport, density, into) {
  const height = contentHeight(viewport.width, viewport.height);
  const scale = (viewport.width / contentWidth) * density;
  const scratch = mkdtempSync(join(tmpdir(), 'tarnwick-first-paint-'));
  try {
    const drawn = join(scratch, 'screen.png');
    const dump = join(scratch, 'dump.json');
    writeFileSync(join(scratch, 'script.txt'), `settle\nscreenshot ${drawn}\ndump ${dump}\n`);
    const run = spawnSync(options.app, ['--headless', '--browser-host', '--package', join(options.packages, edition),
      '--data', join(scratch, 'data'), '--server', server.url, '--size', `${contentWidth}x${height}`,
      '--scale', String(scale), '--script', join(scratch, 'script.txt')], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`${options.app} (${edition}): ${run.stderr || run.error || run.status}`);
    compress(drawn, join(into, `${viewport.width}x${viewport.height}@${density}.webp`));
    return JSON.parse(readFileSync(dump, 'utf8'));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  const server = await startServer(options.server, options.data);
  const target = join(options.out, 'first-paint');
  const fresh = target + '.new';
  rmSync(fresh, { recursive: true, force: true });
  try {
    for (const edition of ['state', 'all']) {
      const into = join(fresh, edition);
      mkdirSync(into, { recursive: true });
      for (const viewport of options.viewports) {
        let dump = null;
        for (const density of options.densities) dump = draw(options, server, edition, viewport, density, into);
        const about = {
          content: dump.content,
          page: dump.scenes.current + '|' + (dump.scenes.overlay || ''),
          lines: readerLines(dump),
          clock: clockBounds(dump),
          images: drawnImages(dump),
          fonts: drawnFonts(dump, fontMap(join(options.packages, edition))),
        };
        writeFileSync(join(into, `${viewport.width}x${viewport.height}.json`), JSON.stringify(about));
      }
    }
    rmSync(target, { recursive: true, force: true });
    renameSync(fresh, target);
  } finally {
    server.stop();
    rmSync(fresh, { recursive: true, force: true });
  }
  console.log(`drew the first screens into ${target}`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main().catch((error) => {
    console.error('first-paint pictures: ' + error.message);
    process.exit(1);
  });
}
