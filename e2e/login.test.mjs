// Logging in, changing the password and logging out on the real server, in headless
// Chromium, as a person would: by the controls' ids and visible texts.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './demo_server.mjs';
import { startQuorval } from './quorval_server.mjs';

let server;
let browser;

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (server) {
    const { code } = await server.stop();
    assert.equal(code, 0, 'the server stops cleanly on SIGTERM');
    assert.match(server.log(), /^Stopping on SIGTERM$/m);
  }
});

// Waits for the alert, checks its text and closes it with OK.
async function expectAlert(page, text) {
  const dialog = page.locator('dialog#alert');
  await dialog.waitFor({ state: 'visible' });
  assert.equal(await page.locator('#alert-text').textContent(), text);
  await dialog.getByRole('button', { name: 'OK' }).click();
  await dialog.waitFor({ state: 'hidden' });
}

async function logIn(page, login, password) {
  await page.locator('#cboLogin').selectOption(login);
  await page.locator('#edtPassword').fill(password);
  await page.getByRole('button', { name: 'OK' }).click();
}

async function chooseFromFileMenu(page, entry) {
  await page.getByRole('menuitem', { name: 'File' }).click();
  await page.getByRole('menuitem', { name: entry }).click();
}

test('Administrator logs in with the default password, changes it, logs out and back in', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  assert.equal(await page.title(), 'Login');
  assert.deepEqual(await page.locator('#cboLogin option').allTextContents(), ['Administrator']);
  assert.match(server.log(), /default password/);

  await logIn(page, 'Administrator', 'tulip');
  await page.locator('#Planner1').waitFor();

  await chooseFromFileMenu(page, 'Change Password');
  await page.locator('#edtOldPassword').fill('tulip');
  await page.locator('#edtNewPassword').fill('Rose 42');
  await page.locator('#edtNewPassword2').fill('Rose 42');
  await page.locator('#OKBtn').click();
  await expectAlert(page, 'Password changed.');
  await page.locator('#Planner1').waitFor();

  await chooseFromFileMenu(page, 'Logout');
  await expectAlert(page, 'Logged out as Administrator.');
  await page.locator('#cboLogin').waitFor();

  await logIn(page, 'Administrator', 'tulip');
  await expectAlert(page, 'Invalid password');
  assert.equal(await page.title(), 'Login');

  await logIn(page, 'Administrator', 'Rose 42');
  await page.locator('#Planner1').waitFor();
  assert.doesNotMatch(server.log(), /tulip|Rose 42|argon2id/, 'no password or hash in the log');
  await context.close();
});
