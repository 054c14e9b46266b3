// Starts the real server for a benchmark: a throwaway home, a free port, and a stop that ends
// the process and removes the home.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// `program`: the quorval binary; `database`: a PostgreSQL URL, or nothing for the home's SQLite;
// `prepareHome(home)`: runs on the empty home before the start (e.g. writes Data/PL.sqlite).
// Resolves once the server listens; rejects when it exits first or does not listen in 60 s.
export async function startServer(program, { database, homePrefix = 'quorval-bench-home-', prepareHome } = {}) {
  const home = mkdtempSync(path.join(tmpdir(), homePrefix));
  try {
    prepareHome?.(home);
  } catch (error) {
    rmSync(home, { recursive: true, force: true });
    throw error;
  }
  const args = ['--home', home, '--port', '0', '--console'];
  if (database) args.push('--database', database);
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stderr.on('data', (chunk) => { out += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`quorval did not start within 60 s: ${out}`)), 60000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/^Listening on port: (\d+)$/m);
      if (match) { clearTimeout(timer); resolve(Number(match[1])); }
    });
    exited.then(({ code }) => { clearTimeout(timer); reject(new Error(`quorval exited with ${code}: ${out}`)); });
  });
  const stop = async () => {
    child.kill('SIGTERM');
    const killer = setTimeout(() => child.kill('SIGKILL'), 20000);
    const result = await exited;
    clearTimeout(killer);
    rmSync(home, { recursive: true, force: true });
    return result;
  };
  // The server's CPU time so far (user + system), in seconds, from /proc.
  const cpuSeconds = () => {
    try {
      const fields = readFileSync(`/proc/${child.pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return (Number(fields[11]) + Number(fields[12])) / 100;  // utime, stime in clock ticks
    } catch {
      return NaN;
    }
  };
  return { port, url: `http://127.0.0.1:${port}/`, home, pid: child.pid, stop, log: () => out, cpuSeconds };
}
