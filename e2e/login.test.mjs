// Logging in, changing the password and logging out on the real server, in headless
// Chromium, as a person would: by the controls' ids and visible texts.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { logIn, logOut, submitLogin } from './support/session.mjs';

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

test('Administrator logs in with the default password, changes it, logs out and back in', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  assert.equal(await page.title(), 'Login');
  assert.deepEqual(await page.locator('#cboLogin option').allTextContents(), ['Administrator']);
  assert.match(server.log(), /default password/);

  await logIn(page, 'Administrator', 'tulip');
  // The default password is still in force: the schedule says so, with a way to change it.
  const banner = page.getByText('The Administrator account still has the default password.');
  await banner.waitFor();
  assert.ok(await banner.isVisible());
  const changeNow = page.locator('#rgnDefaultPassword').getByRole('button', { name: 'Change Password' });
  assert.ok(await changeNow.isVisible());

  await fromMenu(page, 'File', 'Change Password');
  await page.locator('#edtOldPassword').fill('tulip');
  await page.locator('#edtNewPassword').fill('Rose 42');
  await page.locator('#edtNewPassword2').fill('Rose 42');
  await page.locator('#OKBtn').click();
  await expectAlert(page, 'Passwords must be at least 8 characters long.');
  await page.locator('#edtNewPassword').fill('Rose 42 red');
  await page.locator('#edtNewPassword2').fill('Rose 42 red');
  await page.locator('#OKBtn').click();
  await expectAlert(page, 'Password changed.');
  await page.locator('#Planner1').waitFor();
  assert.equal(await banner.count(), 0, 'no notice once the password is changed');

  await logOut(page, 'Administrator');

  await submitLogin(page, 'Administrator', 'tulip');
  await expectAlert(page, 'Invalid password');
  assert.equal(await page.title(), 'Login');
  assert.match(server.log(), /^failed login as 'Administrator' from 127\.0\.0\.1: wrong password$/m);

  await logIn(page, 'Administrator', 'Rose 42 red');
  assert.equal(await banner.count(), 0);
  assert.doesNotMatch(server.log(), /tulip|Rose 42|argon2id/, 'no password or hash in the log');
  await context.close();
});

test('an ended session is told so on the login page, with the last login still chosen', async () => {
  server.sql("INSERT INTO Security (LoginID, Password, Level) VALUES ('carol', 'pw 3', 'U')");
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  const notice = page.getByText('Your session has ended; please log in again.');
  // A browser new to the server is not told of an end.
  assert.equal(await notice.count(), 0);
  assert.equal(await page.locator('#cboLogin option:checked').textContent(), 'Administrator');

  await logIn(page, 'carol', 'pw 3');
  await fromMenu(page, 'File', 'Exit');
  await page.getByText('Goodbye!').waitFor();
  await page.getByRole('link', { name: 'Start again' }).click();
  await notice.waitFor();
  assert.equal(await page.title(), 'Login');
  assert.equal(await page.locator('#cboLogin option:checked').textContent(), 'carol');
  await logIn(page, 'carol', 'pw 3');
  await context.close();
});
