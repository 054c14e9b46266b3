// Starts the demo server on a free port with a temporary home.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');

// Resolves to { url, stop } once the server prints its port. `program` is a demo server built
// in tests/web; `args` are added to its command line.
export async function startDemoServer({ program: name = 'web_demo_server', args = [] } = {}) {
  const program = path.join(buildDir, 'tests', 'web', name);
  if (!existsSync(program)) throw new Error(`${program} is missing: build the target ${name} first`);
  const home = mkdtempSync(path.join(tmpdir(), 'quorval-e2e-'));
  const child = spawn(program, ['--home', home, '--port', '0', '--quiet', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (chunk) => { log += chunk; });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/listening on port (\d+)/);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`demo server exited with ${code}: ${log}`)));
  });
  const stop = async () => {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await exited;
    rmSync(home, { recursive: true, force: true });
  };
  return { url: `http://127.0.0.1:${port}/`, home, stop, log: () => log };
}
