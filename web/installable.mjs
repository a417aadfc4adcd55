// What makes an assembled edition an app a phone keeps: its manifest, its icons and its service worker,
// whose version is a hash of the whole shell, so any change to the build is a new version.
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

export const iconSizes = [192, 512];
export const manifestFile = 'manifest.webmanifest';
export const workerFile = 'service_worker.js';

// [r, g, b] fractions as #rrggbb.
export function hexColor(rgb) {
  return '#' + rgb.map((part) => Math.round(Math.min(1, Math.max(0, Number(part) || 0)) * 255)
    .toString(16).padStart(2, '0')).join('');
}

// The app's palette (app/palette.cpp): the manifest names the bar's colour before the app has ever run. The
// installed-app test holds it to the colour the running app reports.
export const palette = {
  orange: [0.96, 0.62, 0.34], green: [0, 0.62, 0.34], blue: [0, 0.38, 0.62], medBlue: [0.255, 0.62, 0.82],
  darkBlue: [0, 0, 0.4], lightBlue: [0, 0.722, 0.894], lightGreen: [0.36, 0.71, 0.19], red: [0.86, 0.2, 0.1],
  yellow: [0.906, 0.683, 0], purple: [0.404, 0.25, 0.569], white: [0, 0, 0], pink: [0.88, 0.46, 0.78],
};

// The edition's names and colour from its build settings, as the app picks its profile row: the all-states
// edition starts on the Default row, a state's edition on its state's.
export function editionIdentity(settings) {
  const profiles = settings.stateProfile || {};
  const state = String(settings.State || '');
  const all = settings.appType === 'All';
  const row = (!all && profiles[state.replace(/[. ]/g, '')]) || profiles.Default || { firstColor: 'blue' };
  return {
    name: all ? 'Tarnwick Lottery Results' : `Tarnwick ${state} Lottery Results`,
    shortName: 'Tarnwick',
    themeColor: hexColor(palette[row.firstColor] || [0, 0, 0]),
  };
}

export function manifest({ name, shortName, themeColor }) {
  return {
    name,
    short_name: shortName,
    // Relative to the manifest: the edition's own folder, wherever the site is put.
    start_url: './',
    scope: './',
    id: './',
    display: 'standalone',
    orientation: 'portrait',
    theme_color: themeColor,
    background_color: themeColor,
    // The drawing keeps its ball inside the safe circle, so one file serves both uses.
    icons: iconSizes.flatMap((size) => ['any', 'maskable'].map((purpose) => ({
      src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose,
    }))),
  };
}

function walk(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? walk(path) : [path];
  });
}

// The files a start of the page loads, relative to the edition's folder: the page as "./", every script,
// the package without its notes for people, images grouped by their density variants.
export function shellFiles(out) {
  const all = walk(out).map((path) => relative(out, path).split('\\').join('/'))
    .filter((file) => !/\.(gz|br)$/.test(file) && file !== workerFile && !/\.(md|copyright)$/.test(file))
    .sort();
  const files = [];
  const images = new Map();
  for (const file of all) {
    const image = /^(.*\/images\/.*?)(@[23]x)?\.png$/.exec(file);
    if (image) {
      const base = image[1] + '.png';
      if (!images.has(base)) images.set(base, []);
      images.get(base).push(image[2] || '');
    } else {
      files.push(file === 'index.html' ? './' : file);
    }
  }
  return { files, images: [...images].map(([base, variants]) => ({ base, variants })) };
}

export function shellVersion(out, shell) {
  const hash = createHash('sha256');
  const names = [...shell.files, ...shell.images.flatMap(({ base, variants }) =>
    variants.map((suffix) => base.replace(/\.png$/, suffix + '.png')))];
  for (const file of names.sort())
    hash.update(file + '\0').update(readFileSync(join(out, file === './' ? 'index.html' : file)));
  return hash.digest('hex').slice(0, 12);
}

export function workerSource(edition, out) {
  const shell = shellFiles(out);
  const declaration = `const shell = ${JSON.stringify({ edition, version: shellVersion(out, shell), ...shell })};\n`;
  return declaration + readFileSync(join(here, 'service_worker.js'), 'utf8');
}

// Writes the manifest and the icons into the edition's folder through write(path, bytes); the worker is
// written last by writeWorker, once every file of the shell is in place.
export function writeManifest(out, write, { name, shortName, themeColor, iconsDir }) {
  for (const size of iconSizes) copyFileSync(join(iconsDir, `icon-${size}.png`), join(out, `icon-${size}.png`));
  write(join(out, manifestFile), Buffer.from(JSON.stringify(manifest({ name, shortName, themeColor }), null, 2)));
}

export function writeWorker(out, write, edition) {
  write(join(out, workerFile), Buffer.from(workerSource(edition, out)));
}
