// The contrast of every drawn text against what lies behind it, from the desktop app's dumps of each screen:
// the app's own colours reach 4.5:1 (3:1 for large text); the states' colours come from their catalogue
// and stay as they are, and docs/web-app.md names the states whose bar falls short.
//   TARNWICK_BUILD_DIR=build-test node --test web/tests/contrast.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { palette } from '../installable.mjs';
import { contrast, textContrasts } from './contrast.mjs';
import { buildDir, mainScreens, nativeDump, serve, sourceDir } from './harness.mjs';

const screens = {
  ...mainScreens,
  alert: { server: 'http://127.0.0.1:9', lines: ['settle'] },
};

let site;
const dumps = {};
before(async () => {
  site = await serve();
  await Promise.all(Object.entries(screens).map(async ([name, screen]) => {
    dumps[name] = await nativeDump({ server: screen.server || site.url, edition: screen.edition,
      script: screen.lines.map((line) => line + '\n').join('') });
  }));
});
after(async () => {
  await site?.stop();
});

const same = (a, b) => a.every((channel, i) => Math.abs(channel - b[i]) < 0.002);

describe('contrast of the drawn texts', () => {
  it('reaches 4.5:1, or 3:1 for large text, wherever the app\'s own colours meet', () => {
    for (const [screen, dump] of Object.entries(dumps)) {
      const state = [dump.context.firstColor, dump.context.secondColor].filter(Array.isArray);
      const ofState = (color) => state.some((own) => same(own, color));
      const short = textContrasts(dump)
        .filter((text) => !ofState(text.fill) && !ofState(text.backdrop) && text.ratio < text.needed);
      assert.deepEqual(short, [], screen);
    }
  });

  it('finds texts on every screen, so a screen drawn over images alone cannot pass unseen', () => {
    for (const [screen, dump] of Object.entries(dumps))
      assert.ok(textContrasts(dump).length > 0, screen);
  });

  it('lists in docs/web-app.md each state whose bar, white on its first colour, is under 4.5:1', () => {
    const settings = JSON.parse(readFileSync(join(buildDir, 'packages', 'all', 'build-settings.json'), 'utf8'));
    const spelt = (key) => key.replace(/([a-z])([A-Z])/g, '$1 $2');
    const short = Object.entries(settings.stateProfile)
      .map(([key, row]) => [spelt(key), row.firstColor, contrast([1, 1, 1], palette[row.firstColor])])
      .filter(([, , ratio]) => ratio < 4.5)
      .map(([state, color, ratio]) => `| ${state} | ${color} | ${ratio.toFixed(2)}:1 |`);
    const docs = readFileSync(join(sourceDir, 'docs', 'web-app.md'), 'utf8');
    const listed = docs.split('\n').filter((line) => /^\| [A-Z][\w ]+ \| \w+ \| \d+\.\d\d:1 \|$/.test(line));
    assert.deepEqual(listed, short);
  });
});
