// The program as an operator runs it: its version, the installed layout the systemd unit
// relies on, and a clean stop on SIGTERM with the sessions ended and the databases closed.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startQuorval } from './quorval_server.mjs';
import { HttpSession } from './support/http_session.mjs';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');
const scratch = mkdtempSync(path.join(tmpdir(), 'quorval-service-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// Resolves to { code, signal, ms } when the child exits, or rejects after `limitMs`.
function exitWithin(exited, limitMs, started) {
  return Promise.race([
    exited.then((result) => ({ ...result, ms: Date.now() - started })),
    new Promise((_, reject) => setTimeout(() => reject(new Error(`still running ${limitMs} ms after SIGTERM`)), limitMs)),
  ]);
}

test('--version prints the version and build number', () => {
  const out = execFileSync(path.join(buildDir, 'quorval'), ['--version'], { encoding: 'utf8' });
  assert.match(out, /^quorval \d+\.\d+\.\d+\n$/);
});

test('the database may come from QUORVAL_DATABASE, and its password is never shown', () => {
  const home = path.join(scratch, 'env-home');
  // Nothing listens on port 1: the program names the database it could not reach, then stops.
  const run = spawnSync(path.join(buildDir, 'quorval'), ['--home', home, '--port', '0', '--console'], {
    env: { PATH: process.env.PATH, QUORVAL_DATABASE: 'postgresql://quorval:s3cret@127.0.0.1:1/none' },
    encoding: 'utf8',
    timeout: 20000,
  });
  assert.equal(run.status, 1);
  assert.match(run.stdout, /database: +PostgreSQL postgresql:\/\/quorval:\*\*\*@127\.0\.0\.1:1\/none$/m);
  assert.match(run.stderr, /could not connect to postgresql:\/\/quorval:\*\*\*@127\.0\.0\.1:1\/none/);
  assert.doesNotMatch(run.stdout + run.stderr, /s3cret/);
});

test('SIGTERM ends every session, closes the databases and exits within 5 s', async () => {
  const server = await startQuorval();
  try {
    const browsers = [new HttpSession(server.url), new HttpSession(server.url), new HttpSession(server.url)];
    for (const browser of browsers) await browser.get();
    assert.ok(await browsers[0].login('Administrator', 'tulip'), 'the Administrator logs in');
    if (server.backend === 'sqlite') {
      assert.ok(existsSync(path.join(server.home, 'Data', 'PL.sqlite-wal')), 'sessions hold the database open');
    }

    const started = Date.now();
    server.kill('SIGTERM');
    const { code, signal } = await exitWithin(server.exited, 5000, started);
    assert.equal(signal, null);
    assert.equal(code, 0);
    assert.match(server.log(), /^Stopping on SIGTERM$/m);
    assert.match(server.log(), /^all sessions ended \(3\): shutdown$/m);
    // The last connection to close checkpoints SQLite's write-ahead log and removes it; on
    // PostgreSQL no connection to the server's database is left behind.
    if (server.backend === 'sqlite') {
      assert.equal(existsSync(path.join(server.home, 'Data', 'PL.sqlite-wal')), false, 'the database was closed');
    } else {
      const [[left]] = server.sql('SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()');
      assert.equal(left, '0');
    }
  } finally {
    await server.stop();
  }
});

// The unit's Environment= lines and its ExecStart, with the install prefix, the home and the
// port put in place of the ones a real installation uses.
function unitCommand(unitText, prefix, home) {
  const place = (text) => text.replaceAll('/opt/quorval', prefix).replaceAll('/var/lib/quorval', home)
    .replaceAll('${QUORVAL_PORT}', '0');
  const env = {};
  for (const [, key, value] of unitText.matchAll(/^Environment=([A-Z_]+)=(.*)$/gm)) env[key] = place(value);
  const exec = unitText.match(/^ExecStart=(.*)$/m);
  assert.ok(exec, 'the unit has an ExecStart line');
  const [program, ...args] = place(exec[1]).split(/\s+/);
  return { program, args, env };
}

test('the installed program starts as the systemd unit runs it', async () => {
  const prefix = path.join(scratch, 'opt');
  const home = path.join(scratch, 'home');
  execFileSync('cmake', ['--install', buildDir, '--prefix', prefix], { stdio: 'pipe' });
  const unitText = readFileSync(path.join(prefix, 'share', 'quorval', 'quorval.service'), 'utf8');
  assert.match(unitText, /^User=quorval$/m);
  const { program, args, env } = unitCommand(unitText, prefix, home);
  assert.ok(statSync(program).mode & 0o111, `${program} is installed and executable`);

  const child = spawn(program, args, {
    env: { PATH: process.env.PATH, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  let out = '';
  try {
    const port = await new Promise((resolve, reject) => {
      child.stdout.on('data', (chunk) => {
        out += chunk;
        const match = out.match(/^Listening on port: (\d+)$/m);
        if (match) resolve(Number(match[1]));
      });
      exited.then(({ code }) => reject(new Error(`the installed program exited with ${code}: ${out}`)));
    });
    const url = `http://127.0.0.1:${port}/`;
    const browser = new HttpSession(url);
    await browser.get();
    assert.equal(browser.title, 'Login');
    const help = await fetch(new URL('Files/index.html', url));
    assert.equal(help.status, 200);
    // The new home was seeded on the first start.
    assert.ok(existsSync(path.join(home, 'Data', 'Reports', 'Bookings.qrt')));
    assert.ok(existsSync(path.join(home, 'Files', 'cal-add.gif')));

    const started = Date.now();
    child.kill('SIGTERM');
    const { code } = await exitWithin(exited, 5000, started);
    assert.equal(code, 0);
  } finally {
    child.kill('SIGKILL');
    await exited;
  }
});
