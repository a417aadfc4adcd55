// Dumps of the desktop app, run headless with a script against the sample server on loopback: the same
// tree the page's window.tarnwick.dump() returns, so the accessible layer can be checked on either.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildDir, sampleData } from './harness.mjs';

// The sample server of the desktop build (TARNWICK_BUILD_DIR, whose tarnwick the dumps come from).
export async function startServer(data = sampleData) {
  const server = spawn(join(buildDir, 'tarnwick-server'), ['--data', data, '--host', '127.0.0.1', '--port', '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /listening on (\S+)/.exec(text);
      if (found) resolve(found[1]);
    });
    server.on('exit', () => reject(new Error('the sample server did not start')));
  });
  return { url, stop: () => server.kill() };
}

// Runs the app headless with the script's lines and returns the dump its last line wrote.
export function dumpAfter({ server, edition = 'state', lines }) {
  const folder = mkdtempSync(join(tmpdir(), 'tarnwick-dump-'));
  try {
    const out = join(folder, 'dump.json');
    writeFileSync(join(folder, 'script.txt'), [...lines, `dump ${out}`].join('\n') + '\n');
    const run = spawnSync(join(buildDir, 'tarnwick'), [
      '--headless', '--package', join(buildDir, 'packages', edition), '--data', join(folder, 'data'),
      '--server', server, '--clock', '1766250000', '--script', join(folder, 'script.txt'),
    ], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`the app's script failed (${run.status}): ${run.stderr}`);
    return JSON.parse(readFileSync(out, 'utf8'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
