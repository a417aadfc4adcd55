// The browser editions' package images recompressed by Debian's zopfli (zopflipng): the same pixels in fewer
// bytes, since the first screen's images are a first visit's bytes before the app starts. The desktop's
// package keeps the files as built.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { join } from 'node:path';

export const isPngFile = (file) => /\.png$/.test(file);

// One file: the smaller of its bytes and zopflipng's lossless rewrite of them; without zopflipng, its bytes.
async function recompressed(source, dir, index) {
  const original = readFileSync(source);
  const output = join(dir, `${index}.png`);
  const [code, error] = await new Promise((done) => {
    const child = spawn('zopflipng', ['-y', source, output], { stdio: 'ignore' });
    child.once('error', (failure) => done([null, failure]));
    child.once('exit', (status) => done([status, null]));
  });
  if (error?.code === 'ENOENT') return original;
  if (error || code !== 0) throw new Error(`zopflipng ${source}: ${error || 'exit ' + code}`);
  const smaller = readFileSync(output);
  return smaller.length < original.length ? smaller : original;
}

// The bytes of each source, in order, several recompressed at once.
export async function recompressPngs(sources) {
  const dir = mkdtempSync(join(tmpdir(), 'tarnwick-png-'));
  try {
    const results = new Array(sources.length);
    let next = 0;
    const worker = async () => {
      while (next < sources.length) {
        const index = next++;
        results[index] = await recompressed(sources[index], dir, index);
      }
    };
    await Promise.all(Array.from({ length: Math.min(availableParallelism(), 8) }, worker));
    return results;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
