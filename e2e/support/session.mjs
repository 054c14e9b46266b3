// Logging in and out on the real server's login page, and a new browser page for a user.
import { answerDialog } from './dialogs.mjs';

// Chooses the login, types the password and presses OK; waits for nothing (a refused login
// shows a message instead of the schedule).
export async function submitLogin(page, login, password) {
  await page.locator('#cboLogin').selectOption(login);
  await page.locator('#edtPassword').fill(password);
  await page.locator('#btnOK').click();
}

// Logs in and waits for the schedule.
export async function logIn(page, login, password) {
  await submitLogin(page, login, password);
  await page.locator('#Planner1').waitFor();
}

// File > Logout, its message closed, back on the login page.
export async function logOut(page, login) {
  await page.getByRole('menuitem', { name: 'File', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Logout' }).click();
  await answerDialog(page, `Logged out as ${login}.`);
  await page.locator('#cboLogin').waitFor();
}

// A page in a new browser context, on the server's schedule after logging in as `login`
// (default: the Administrator with the first password).
export async function loggedInPage(browser, server,
  { login = 'Administrator', password = 'tulip', viewport = { width: 1280, height: 1000 } } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(server.url);
  await logIn(page, login, password);
  return page;
}
