// Passwords as a person types them, on the real server: a changed password is stored whole
// (never shortened by the field), long ones up to 128 characters work for the change-password
// page, the users page and the login, and a longer one is refused with a message.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu, openPage } from './support/menus.mjs';
import { logIn, logOut, submitLogin } from './support/session.mjs';

let server;
let browser;

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const longest = 'Aa1!'.repeat(32);  // 128 characters
const tooLong = `${longest}x`;

// File > Change Password, the three fields typed, OK; returns the message shown.
async function changePassword(page, oldPassword, newPassword) {
  await fromMenu(page, 'File', 'Change Password');
  await page.locator('#edtOldPassword').fill(oldPassword);
  await page.locator('#edtNewPassword').fill(newPassword);
  await page.locator('#edtNewPassword2').fill(newPassword);
  await page.locator('#OKBtn').click();
}

test('a changed password works whole at the next login, up to 128 characters; a longer one is refused', async () => {
  const page = await (await browser.newContext()).newPage();
  await page.goto(server.url);
  await logIn(page, 'Administrator', 'tulip');

  await changePassword(page, 'tulip', 'Office2026!');
  await expectAlert(page, 'Password changed.');
  await page.locator('#Planner1').waitFor();
  await logOut(page, 'Administrator');
  await submitLogin(page, 'Administrator', 'Office2026');
  await expectAlert(page, 'Invalid password');
  await logIn(page, 'Administrator', 'Office2026!');

  await changePassword(page, 'Office2026!', longest);
  await expectAlert(page, 'Password changed.');
  await page.locator('#Planner1').waitFor();
  await logOut(page, 'Administrator');
  await logIn(page, 'Administrator', longest);

  // Too long: the page says so and stays; the password in force is unchanged.
  await changePassword(page, longest, tooLong);
  await expectAlert(page, 'Passwords cannot be longer than 128 characters.');
  assert.equal(await page.title(), 'Change Password');
  await page.locator('#CancelBtn').click();
  await page.locator('#Planner1').waitFor();
  await logOut(page, 'Administrator');
  await logIn(page, 'Administrator', longest);
  await page.context().close();
});

test('the users page stores a long password whole and refuses a longer one', async () => {
  const admin = await (await browser.newContext()).newPage();
  await admin.goto(server.url);
  await logIn(admin, 'Administrator', longest);
  await openPage(admin, 'Manage Security', '#cboLoginID');
  await admin.locator('#btnNew').click();
  await admin.locator('#edtLoginID').fill('sam');
  await admin.locator('#edtLoginID').press('Tab');
  await admin.locator('#edtPassword').fill(tooLong);
  await admin.locator('#btnSave').click();
  await expectAlert(admin, 'Passwords cannot be longer than 128 characters.');
  await admin.locator('#edtPassword').fill(longest);
  await admin.locator('#btnSave').click();
  await admin.locator('#edtLoginID').waitFor({ state: 'hidden' });

  const sam = await (await browser.newContext()).newPage();
  await sam.goto(server.url);
  await logIn(sam, 'sam', longest);
  await sam.context().close();
  await admin.context().close();
});
