// Debian's nginx as an ordinary process for a test: a throwaway prefix in a temporary folder
// (configuration, pid, logs and buffers inside it), in the foreground, on 127.0.0.1 only.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { sleep } from './waiting.mjs';

const NGINX = '/usr/sbin/nginx';

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

// Starts nginx with `site` (the text of http-level blocks: upstreams and servers) and resolves
// to { prefix, errorLog, stop } once `port` accepts connections. `prepare(prefix)` may write
// files the site names (certificates) before the start.
export async function startNginx({ site, port, prepare = () => {} }) {
  const prefix = mkdtempSync(path.join(tmpdir(), 'quorval-e2e-nginx-'));
  prepare(prefix);
  const errorLog = path.join(prefix, 'error.log');
  writeFileSync(path.join(prefix, 'site.conf'), site);
  writeFileSync(path.join(prefix, 'nginx.conf'), [
    'daemon off;',
    'worker_processes 1;',
    // As root, nginx's workers would otherwise run as nobody, who cannot use the prefix.
    ...(process.getuid?.() === 0 ? ['user root root;'] : []),
    `pid ${path.join(prefix, 'nginx.pid')};`,
    `error_log ${errorLog} warn;`,
    'events { worker_connections 128; }',
    'http {',
    `  access_log ${path.join(prefix, 'access.log')};`,
    ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((kind) => `  ${kind}_temp_path ${path.join(prefix, kind)};`),
    `  include ${path.join(prefix, 'site.conf')};`,
    '}',
    '',
  ].join('\n'));
  const child = spawn(NGINX, ['-p', prefix, '-c', path.join(prefix, 'nginx.conf'), '-e', errorLog], { stdio: 'ignore' });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  let ended = false;
  exited.then(() => { ended = true; });
  const readLog = () => { try { return readFileSync(errorLog, 'utf8'); } catch { return ''; } };
  for (let i = 0; !(await accepts(port)); i++) {
    if (ended || i >= 100) {
      child.kill('SIGKILL');
      const log = readLog();
      rmSync(prefix, { recursive: true, force: true });
      throw new Error(`nginx did not start on port ${port}: ${log}`);
    }
    await sleep(100);
  }
  const stop = async () => {
    // SIGQUIT: a graceful stop of the master and its worker.
    if (!ended) child.kill('SIGQUIT');
    await exited;
    rmSync(prefix, { recursive: true, force: true });
  };
  return { prefix, errorLog: readLog, stop };
}
