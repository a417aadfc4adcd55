import { launch, phone } from './browser.mjs';
import { nativeDump, serve, sourceDir } from './harness.mjs';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { spoken } from './installed.mjs';
const site = await serve();
const menu = await nativeDump({ server: site.url, script: 'settle\ntap 287 45\nsettle\n' });
const find = (n, t, out=[]) => { if (n.type==='text' && n.text===t) out.push(n); (n.children||[]).forEach(c=>find(c,t,out)); return out; };
const e = find(menu.stage, 'My Numbers')[0];
const x = (e.bounds[0]+e.bounds[2])/2, y=(e.bounds[1]+e.bounds[3])/2;
const mn = await nativeDump({ server: site.url, script: `settle\ntap 287 45\nsettle\ntap ${x} ${y}\nsettle\n` });
console.log(mn.scenes);
const add = find(mn.stage, 'Add Numbers')[0];
const pad = add ? await nativeDump({ server: site.url, script: `settle\ntap 287 45\nsettle\ntap ${x} ${y}\nsettle\ntap ${(add.bounds[0]+add.bounds[2])/2} ${(add.bounds[1]+add.bounds[3])/2}\nsettle\n` }) : null;
const browser = await launch();
const page = await browser.newPage();
const layerSource = readFileSync(join(sourceDir, 'web', 'accessible_layer.mjs'), 'utf8');
for (const dump of [mn, pad].filter(Boolean)) {
  await page.setContent(`<!doctype html><html lang="en"><title>T</title><body style="margin:0"><canvas id="canvas" style="width:390px;height:844px"></canvas></body>`);
  await page.evaluate((s) => { window.fixture = s; }, dump);
  await page.addScriptTag({ type: 'module', content: `${layerSource}\nwindow.layer = createAccessibleLayer({ document, canvas: document.getElementById('canvas'), dump: () => window.fixture, scale: () => 390/320, tap: () => {} }); window.layer.update();` });
  await page.waitForFunction(() => window.layer);
  console.log(dump.scenes, JSON.stringify((await spoken(page)).filter(n => n.role !== 'StaticText')).slice(0, 1500));
}
await browser.close(); await site.stop();
