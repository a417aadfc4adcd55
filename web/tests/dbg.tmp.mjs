import { launch, open } from './browser.mjs';
import { serve, started, until, tapText, findText, dumpOf, pending } from './harness.mjs';
const server = await serve();
const browser = await launch();
try {
  const page = await open(browser);
  await page.goto('about:blank');
  await started(page, server.url + '/');
  await until(page, (d) => d.scenes.current === 'statePage' && !pending(d), 'state');
  await page.evaluate(() => history.back());
  await new Promise(r => setTimeout(r, 1500));
  console.log('state edition after Back:', page.url());
  await started(page, server.url + '/all/');
  await until(page, (d) => d.scenes.current === 'feed' && findText(d, 'Florida'), 'chooser');
  await tapText(page, 'Florida');
  await until(page, (d) => d.scenes.current === 'statePage' && !pending(d), 'state');
  console.log('history length', await page.evaluate(() => history.length));
  await page.evaluate(() => history.back());
  await new Promise(r => setTimeout(r, 1500));
  console.log('all edition after Back from the state page:', page.url(), page.url().startsWith(server.url) ? JSON.stringify((await dumpOf(page)).scenes) : '');
  // rotation
  await started(page, server.url + '/');
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await new Promise(r => setTimeout(r, 800));
  console.log('rotated canvas', await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.width, b.height, window.tarnwick.scale]; }));
  await page.screenshot({ path: '/tmp/shots/rotated.png' });
} finally { await browser.close(); await server.stop(); }
