// Writes one edition's site: index.html from web/index.html, the page's scripts, the app's script and
// WebAssembly, and the package, the files that never change under their name carrying a hash of their
// content (a host may keep them for a year), a .br and a .gz beside each file that compresses (nginx's
// brotli_static and gzip_static);
// then what makes it an app a phone keeps: its manifest, icons and service worker (web/installable.mjs).
//   node web/assemble.mjs --app DIR --package DIR --icons DIR --edition NAME --out DIR
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { drawnByDefault } from './first_paint_pictures.mjs';
import { isFontFile, subsetFont } from './font_subset.mjs';
import { editionIdentity, writeManifest, writeWorker } from './installable.mjs';
import { isPngFile, recompressPngs } from './png_recompress.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['app', 'package', 'icons', 'edition', 'out'])
  if (!options[name]) throw new Error('missing --' + name);

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const compressible = /\.(html|m?js|wasm|json|webmanifest|rss|ttf|otf|md|copyright|txt)$/;

function walk(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? walk(path) : [path];
  });
}

function write(path, bytes) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, bytes);
  if (compressible.test(path)) {
    const packed = gzipSync(bytes, { level: 9 });
    if (packed.length < bytes.length) writeFileSync(path + '.gz', packed);
    const brotli = brotliCompressSync(bytes, { params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
    if (brotli.length < bytes.length) writeFileSync(path + '.br', brotli);
  }
}

const out = options.out;
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

const packageFiles = walk(options.package).map((path) => relative(options.package, path)).sort();
// The package holds each font face cut down; the whole one is fetched when a text needs more of it. Its
// images are recompressed.
const packageBytes = new Map(packageFiles.map((file) => {
  const source = join(options.package, file);
  return [file, isFontFile(file) ? subsetFont(source) : readFileSync(source)];
}));
const pngFiles = packageFiles.filter(isPngFile);
const smallerPngs = await recompressPngs(pngFiles.map((file) => join(options.package, file)));
pngFiles.forEach((file, index) => packageBytes.set(file, smallerPngs[index]));
const packageHash = createHash('sha256');
for (const file of packageFiles) packageHash.update(file + '\0').update(packageBytes.get(file));
const packageDir = 'package.' + packageHash.digest('hex').slice(0, 12) + '/';
for (const file of packageFiles) write(join(out, packageDir, file), packageBytes.get(file));

const hashed = (source, name, ext, bytes = readFileSync(source)) => {
  const file = `${name}.${hash(bytes)}.${ext}`;
  write(join(out, file), bytes);
  return file;
};
// Outside the package: loaded only when a text needs a character that the package's cut lacks.
const wholeFonts = Object.fromEntries(packageFiles.filter(isFontFile).map((file) => {
  const [, name, ext] = /^fonts\/(.+)\.(\w+)$/.exec(file);
  return [file, hashed(join(options.package, file), 'whole-fonts/' + name, ext)];
}));
for (const file of packageFiles.filter((file) => /^fonts\/[^/]+\.(copyright|md)$/.test(file)))
  write(join(out, 'whole-fonts', file.slice('fonts/'.length)), packageBytes.get(file));
const appJs = hashed(join(options.app, 'tarnwick.js'), 'tarnwick', 'js');
const wasm = hashed(join(options.app, 'tarnwick.wasm'), 'tarnwick', 'wasm');
const pageJs = hashed(join(here, 'page.js'), 'page', 'js');
const progressJs = hashed(join(here, 'download_progress.js'), 'download_progress', 'js');
const earlyJs = hashed(join(here, 'early_answers.js'), 'early_answers', 'js');
const wholeFontsJs = hashed(join(here, 'whole_fonts.js'), 'whole_fonts', 'js');
const laterImagesJs = hashed(join(here, 'later_images.js'), 'later_images', 'js');
const layerJs = hashed(join(here, 'accessible_layer.mjs'), 'accessible_layer', 'mjs');
const alertsJs = hashed(join(here, 'alerts_page.mjs'), 'alerts_page', 'mjs');
// The module imports the layer and the alerts under their hashed names.
const installedSource = readFileSync(join(here, 'installed_app.mjs'), 'utf8');
if (!installedSource.includes("'./accessible_layer.mjs'")) throw new Error('installed_app.mjs no longer imports the layer');
if (!installedSource.includes("'./alerts_page.mjs'")) throw new Error('installed_app.mjs no longer imports the alerts');
const installedJs = hashed(null, 'installed_app', 'mjs',
  Buffer.from(installedSource.replace("'./accessible_layer.mjs'", () => `'./${layerJs}'`)
    .replace("'./alerts_page.mjs'", () => `'./${alertsJs}'`)));
// The service worker loads it by this name (importScripts); its bytes are part of the worker's version.
write(join(out, 'alerts_worker.js'), readFileSync(join(here, 'alerts_worker.js')));

const firstPaintScript = readFileSync(join(here, 'first_paint.js'), 'utf8');
if (/<\/script/i.test(firstPaintScript)) throw new Error('first_paint.js cannot be inlined');
const savedFirstPaintScript = readFileSync(join(here, 'saved_first_paint.js'), 'utf8');
if (/<\/script/i.test(savedFirstPaintScript)) throw new Error('saved_first_paint.js cannot be inlined');

const settings = JSON.parse(readFileSync(join(options.package, 'build-settings.json'), 'utf8'));
const identity = editionIdentity(settings);
writeManifest(out, write, { ...identity, iconsDir: options.icons });

// The sizes let the splash show the downloads' progress; firstPaint, which first screens a publish draws.
const sizes = Object.fromEntries(packageFiles.map((file) => [file, packageBytes.get(file).length]));
const config = { edition: options.edition, wasm, wasmSize: statSync(join(out, wasm)).size, package: packageDir,
  files: packageFiles, sizes, wholeFonts, firstPaint: drawnByDefault };
// "<" cannot end the script element from inside the JSON.
const configText = JSON.stringify(config).replace(/</g, '\\u003c');
const page = readFileSync(join(here, 'index.html'), 'utf8')
  .replace('{{CONFIG}}', () => configText)
  .replace('{{APP_JS}}', appJs)
  .replace('{{PAGE_JS}}', pageJs)
  .replace('{{PROGRESS_JS}}', progressJs)
  .replace('{{EARLY_JS}}', earlyJs)
  .replace('{{WHOLE_FONTS_JS}}', wholeFontsJs)
  .replace('{{LATER_IMAGES_JS}}', laterImagesJs)
  .replace('{{INSTALLED_JS}}', installedJs)
  .replace('{{FIRST_PAINT_SCRIPT}}', () => firstPaintScript)
  .replace('{{SAVED_FIRST_PAINT_SCRIPT}}', () => savedFirstPaintScript)
  .replaceAll('{{THEME_COLOR}}', identity.themeColor)
  .replaceAll('{{TITLE}}', () => identity.name.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`));
write(join(out, 'index.html'), Buffer.from(page));
// Last: the worker's version is the hash of every file above.
writeWorker(out, write, options.edition);

const total = walk(out).filter((path) => !/\.(gz|br)$/.test(path)).reduce((sum, path) => sum + statSync(path).size, 0);
console.log(`${out}: ${packageFiles.length} package files, ${total} bytes before compression`);
