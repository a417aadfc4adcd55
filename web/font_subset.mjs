// The browser editions load each font face cut down to the characters the app's texts use, by Debian's
// fonttools (pyftsubset); the whole face waits beside it for a text that needs more (web/whole_fonts.js).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// ASCII and what the feeds and the app's own texts add to it: the no-break space, the copyright and registered
// signs, the middle dot, the times sign, Windows-1252's punctuation and signs (curly quotes, dashes, the
// bullet, the ellipsis, the euro, the trade mark), the minus and the card suits. An accented letter is rare
// in a U.S. lottery's names, and the rest of Latin-1 would be a quarter of the cut faces' bytes.
export const subsetUnicodes = [
  'U+0020-007E', 'U+00A0', 'U+00A9', 'U+00AE', 'U+00B7', 'U+00D7', 'U+2013-2014', 'U+2018-201A', 'U+201C-201E',
  'U+2020-2022', 'U+2026', 'U+2030', 'U+2039-203A', 'U+20AC', 'U+2122', 'U+2212', 'U+2660', 'U+2663',
  'U+2665-2666',
];

export const isFontFile = (file) => /^fonts\/[^/]+\.(ttf|otf)$/.test(file);

// The subset's bytes. Hinting and the layout tables stay, so that a text draws as with the whole face.
export function subsetFont(source) {
  const dir = mkdtempSync(join(tmpdir(), 'tarnwick-subset-'));
  try {
    const output = join(dir, 'subset');
    execFileSync('pyftsubset', [source, `--output-file=${output}`, `--unicodes=${subsetUnicodes.join(',')}`,
      '--hinting', '--layout-features=*', '--name-IDs=*', '--name-languages=*', '--notdef-outline',
      '--legacy-kern'], { stdio: ['ignore', 'ignore', 'pipe'] });
    return readFileSync(output);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
