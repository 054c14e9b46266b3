// A local SMTP server (python's aiosmtpd) that keeps each message it receives as a file.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { sleep } from './waiting.mjs';

export function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Resolves to { port, messages, stop } once the sink accepts connections; messages() gives
// the text of every message received so far.
export async function startSmtpSink() {
  const port = await freePort();
  const dir = mkdtempSync(path.join(tmpdir(), 'quorval-e2e-mail-'));
  const child = spawn('/usr/bin/python3', ['-m', 'aiosmtpd', '-n', '-l', `127.0.0.1:${port}`, '-c',
    'aiosmtpd.handlers.Mailbox', path.join(dir, 'box')], { stdio: 'ignore' });
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (up) break;
    await sleep(100);
  }
  const messages = () => {
    const box = path.join(dir, 'box', 'new');
    return existsSync(box) ? readdirSync(box).map((name) => readFileSync(path.join(box, name), 'utf8')) : [];
  };
  const stop = () => { child.kill(); rmSync(dir, { recursive: true, force: true }); };
  return { port, messages, stop };
}
