// Debian's headless Chromium with a phone's screen (390 x 844 CSS pixels, density 3, touch), in a new
// empty profile that is removed on close.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'tarnwick-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.TARNWICK_CHROMIUM || '/usr/bin/chromium',
    headless: true, // the flags above already say so; this keeps puppeteer from adding its own mode
    args,
    ignoreDefaultArgs: ['--headless=new'],
    defaultViewport: phone,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// A page of the browser that keeps its console, for the failure messages.
export async function open(browser) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  return page;
}
