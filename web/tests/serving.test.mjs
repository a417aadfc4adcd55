// ./scripts/run --web as a developer starts it for a phone: on the port and address asked for, the
// addresses to open printed first, the same port refused rather than changed while a run holds it, and
// nothing left listening once it is stopped.
//   TARNWICK_BUILD_DIR=build-test node --test web/tests/serving.test.mjs
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import net from 'node:net';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { describe, it } from 'node:test';
import { buildDir, sampleData, sourceDir } from './harness.mjs';

async function freePort() {
  const server = net.createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// The editions ./scripts/test built are served as they are; the printed lines are collected up to the
// last of the addresses ("Ctrl+C stops it.") or the end of the run.
function runWeb(args) {
  const child = spawn(join(sourceDir, 'scripts/run'), ['--web', '--no-build', ...args, sampleData], {
    env: { ...process.env, TARNWICK_WEB_TOOLS: buildDir },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const exited = new Promise((done) => child.once('exit', (code) => done(code)));
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const printed = new Promise((done) => {
    const lines = [];
    const input = createInterface({ input: child.stdout });
    input.on('line', (line) => {
      lines.push(line);
      if (line.startsWith('Ctrl+C')) done(lines);
    });
    input.once('close', () => done(lines));
  });
  return {
    printed,
    exited,
    errors: () => errors,
    async stop() {
      child.kill('SIGTERM');
      return exited;
    },
  };
}

const refused = (url) => fetch(url).then(() => false, () => true);

describe('serving the editions to a phone', () => {
  it('listens on the port and address asked for, prints where to open, and stops', async () => {
    const port = await freePort();
    const run = runWeb(['--port', String(port), '--host', '127.0.0.1']);
    try {
      const lines = await run.printed;
      const base = `http://127.0.0.1:${port}`;
      assert.equal(lines[0], `listening on ${base}`, run.errors());
      const urls = lines.flatMap((line) => line.match(/https?:\/\/\S+/g) || []);
      assert.deepEqual(urls.slice(1), [`${base}/`, `${base}/all/`]);
      // Loopback is this computer alone: no address for the network, no QR code.
      assert.ok(!lines.some((line) => /network/.test(line)), lines.join('\n'));
      for (const url of urls.slice(1)) {
        const answer = await fetch(url);
        assert.equal(answer.status, 200, url);
        assert.match(await answer.text(), /<canvas id="canvas"/, url);
      }
      // A second run on the same port says so instead of moving to another origin.
      const second = runWeb(['--port', String(port)]);
      assert.notEqual(await second.exited, 0);
      assert.match(second.errors(), new RegExp(`port ${port} is taken`));
    } finally {
      await run.stop();
    }
    assert.ok(await refused(`http://127.0.0.1:${port}/`), 'still listening after the stop');
  });

  it('refuses a port that is no port', async () => {
    for (const port of ['0', '65536', 'eighty']) {
      const run = runWeb(['--port', port]);
      assert.equal(await run.exited, 2, port);
      assert.match(run.errors(), /--port needs a port/, port);
    }
  });
});
