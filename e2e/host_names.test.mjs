// The host names a browser may reach the server by: its own names and those the settings list.
// A name of another site pointed at this machine (DNS rebinding, played here by the browser's
// resolver rules) gets a refusal instead of the application.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');
let server;
let browser;

// The program on a free port, in a home whose settings list one more host name.
async function startWithSettings(settings) {
  const home = mkdtempSync(path.join(tmpdir(), 'quorval-hosts-'));
  mkdirSync(path.join(home, 'Data'));
  writeFileSync(path.join(home, 'Data', 'Plenara.Ini'), settings);
  const child = spawn(path.join(buildDir, 'quorval'), ['--home', home, '--port', '0', '--console'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let out = '';
  child.stderr.on('data', (chunk) => { out += chunk; });
  const port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/^Listening on port: (\d+)$/m);
      if (match) resolve(Number(match[1]));
    });
    exited.then((code) => reject(new Error(`quorval exited with ${code}: ${out}`)));
  });
  const stop = async () => {
    child.kill('SIGTERM');
    await exited;
    rmSync(home, { recursive: true, force: true });
  };
  return { port, stop };
}

before(async () => {
  server = await startWithSettings('[Server]\r\nAllowedHosts=booking.example.org\r\n');
  browser = await chromium.launch({
    executablePath: process.env.QUORVAL_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run',
      '--host-resolver-rules=MAP booking.example.org 127.0.0.1, MAP rebound.example 127.0.0.1'],
  });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('the login page opens by the machine\'s own names and by a name the settings list', async () => {
  const page = await browser.newPage();
  for (const host of ['localhost', '127.0.0.1', 'booking.example.org']) {
    const response = await page.goto(`http://${host}:${server.port}/`);
    assert.equal(response.status(), 200, host);
    await page.locator('#btnOK').waitFor();
  }
  await page.close();
});

test('a foreign name pointed at this machine is refused', async () => {
  const page = await browser.newPage();
  const response = await page.goto(`http://rebound.example:${server.port}/`);
  assert.equal(response.status(), 421);
  assert.equal(await page.locator('body').innerText(), 'This server does not answer to that host name.');
  assert.equal(await page.locator('#btnOK').count(), 0);
  await page.close();
});
