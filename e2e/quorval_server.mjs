// Starts the real quorval program on a free port with a temporary home, as an operator would
// run it as a service: console front-end, no input, stopped by SIGTERM.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');

// Resolves to { url, stop, log } once the program logs the port it listens on.
export async function startQuorval() {
  const program = path.join(buildDir, 'quorval');
  if (!existsSync(program)) throw new Error(`${program} is missing: build the target quorval first`);
  const home = mkdtempSync(path.join(tmpdir(), 'quorval-e2e-home-'));
  const child = spawn(program, ['--home', home, '--port', '0', '--console'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (chunk) => { err += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/^Listening on port: (\d+)$/m);
      if (match) resolve(Number(match[1]));
    });
    exited.then(({ code }) => reject(new Error(`quorval exited with ${code}: ${err}${out}`)));
  });
  const stop = async () => {
    child.kill('SIGTERM');
    const result = await exited;
    rmSync(home, { recursive: true, force: true });
    return result;
  };
  return { url: `http://127.0.0.1:${port}/`, home, stop, log: () => out };
}
