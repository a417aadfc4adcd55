// The shell's files from nginx as each browser takes them: brotli to one that accepts it, gzip to one that
// takes only gzip, the plain file otherwise, always the same bytes once decoded and with Vary.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { buildWeb, serve } from './harness.mjs';

let site = null;
before(async () => {
  site = await serve();
});
after(async () => {
  await site?.stop();
});

function get(url, acceptEncoding) {
  return new Promise((done, fail) => {
    const headers = acceptEncoding ? { 'accept-encoding': acceptEncoding } : {};
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      response.on('error', fail);
    }).on('error', fail);
  });
}

const decode = { br: brotliDecompressSync, gzip: gunzipSync, none: (bytes) => bytes };

// The files of the state edition a first visit loads, as index.html names them.
function shellFiles() {
  const page = readFileSync(join(buildWeb, 'state', 'index.html'), 'utf8');
  const wasm = /"wasm":"([^"]+)"/.exec(page)[1];
  const packageDir = /"package":"([^"]+)"/.exec(page)[1];
  const pageJs = /src="(page\.[0-9a-f]{12}\.js)"/.exec(page)[1];
  return ['', wasm, pageJs, packageDir + 'build-settings.json', packageDir + 'fonts/LiberationSans-Regular.ttf'];
}

const cases = [
  { accept: 'gzip, deflate, br', encoding: 'br' },
  { accept: 'br', encoding: 'br' },
  { accept: 'gzip', encoding: 'gzip' },
  { accept: '', encoding: 'none' },
];

for (const { accept, encoding } of cases) {
  test(`Accept-Encoding "${accept}" gets ${encoding}`, async () => {
    for (const file of shellFiles()) {
      const answer = await get(site.url + '/' + file, accept);
      assert.equal(answer.status, 200, file);
      assert.equal(answer.headers['content-encoding'] || 'none', encoding, file);
      if (encoding !== 'none') assert.match(answer.headers.vary || '', /Accept-Encoding/i, file);
      const raw = readFileSync(join(buildWeb, 'state', file || 'index.html'));
      assert.ok(decode[encoding](answer.body).equals(raw), file + ' decodes to the built file');
    }
  });
}
