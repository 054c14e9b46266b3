// The demo page driven as a person would: by ids and visible texts, waiting for what a person
// waits for (a dialog, a changed label, a new page), never for fixed times.
import { after, before, beforeEach, afterEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startDemoServer } from './demo_server.mjs';
import { launchBrowser } from './support/browser.mjs';
import { answerDialog } from './support/dialogs.mjs';

let server;
let browser;
let context;
let page;

before(async () => {
  server = await startDemoServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  page = await context.newPage();
  await page.goto(server.url);
  await page.locator('#MainMenu').waitFor();
});

afterEach(async () => {
  await context.close();
});

const dialog = () => page.locator('dialog#alert');

async function waitForText(selector, text) {
  await page.locator(selector, { hasText: text }).waitFor();
  return page.locator(selector).textContent();
}

describe('demo page', () => {
  test('a button shows an alert, and Enter and focus behave', async () => {
    await page.locator('#edtName').fill('Ada <b>&');
    await page.getByRole('button', { name: 'Say hello' }).click();
    await answerDialog(page, 'Hello, Ada <b>&!');
    // Focus goes back to the button that raised the alert.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'btnHello');

    await page.locator('#edtName').fill('Grace');
    await page.locator('#edtName').press('Enter');  // the default button
    await dialog().waitFor({ state: 'visible' });
    assert.equal(await page.locator('#alert-text').textContent(), 'Hello, Grace!');
    await page.keyboard.press('Enter');
    await dialog().waitFor({ state: 'hidden' });
  });

  test('a pull-down change updates a label without loading the page', async () => {
    await page.evaluate(() => { window.stillTheSamePage = true; });
    await page.locator('#cboColour').selectOption('Teal');
    assert.equal(await waitForText('#lblChoice', 'You chose Teal'), 'You chose Teal');
    assert.equal(await page.evaluate(() => window.stillTheSamePage), true);
  });

  test('menus: shortcuts, accelerators, check marks and submenus', async () => {
    await page.keyboard.press('Alt+W');
    await waitForText('#lblStatus', 'Week at a Glance');
    await page.getByRole('menuitem', { name: 'View' }).click();
    const week = page.locator('[data-item="mnuWeek"]');
    assert.equal(await week.getAttribute('aria-checked'), 'true');
    await page.keyboard.press('Escape');
    await page.keyboard.press('F3');
    await waitForText('#lblStatus', 'Next date');

    // Alt+H opens Help; its accelerator letter picks the entry.
    await page.keyboard.press('Alt+H');
    await page.locator('[data-item="mnuAbout"]').waitFor({ state: 'visible' });
    await page.keyboard.press('a');
    await answerDialog(page, 'Quorval Web\n\nBuild demo');

    await page.getByRole('menuitem', { name: 'View' }).click();
    await page.locator('[data-item="mnuMore"]').hover();
    await page.locator('[data-item="mnuMonth"]').click();
    await waitForText('#lblStatus', 'Month view');
    assert.equal(await page.locator('.q-menubar u').first().textContent(), 'F');
  });

  test('a masked field hides its text and keeps its length limit', async () => {
    const field = page.locator('#edtPassword');
    assert.equal(await field.getAttribute('type'), 'password');
    await field.fill('secret-password-too-long');
    assert.equal((await field.inputValue()).length, 10);
  });

  test('a timer posts its event while enabled', async () => {
    await page.locator('#chkTimer input').check();
    await waitForText('#lblTicks', 'Ticks: 2');
    await page.locator('#chkTimer input').uncheck();
    await page.locator('#tmrClock:not([data-timer])').waitFor({ state: 'attached' });
  });

  test('an error in a handler becomes an alert and the session goes on', async () => {
    await page.getByRole('button', { name: 'Fail' }).click();
    await answerDialog(page, 'The database is locked.');
    await page.getByRole('button', { name: 'Say hello' }).click();
    await answerDialog(page, 'Hello, stranger!');
  });

  test('a confirmation runs the branch chosen', async () => {
    await page.getByRole('button', { name: 'Delete…' }).click();
    await answerDialog(page, undefined, 'Cancel');
    await waitForText('#lblStatus', 'Kept');
    await page.getByRole('button', { name: 'Delete…' }).click();
    await answerDialog(page, undefined, 'OK');
    await waitForText('#lblStatus', 'Deleted');
  });

  test('grid, navigator with its question, and tabs', async () => {
    await page.getByRole('button', { name: 'Next ›' }).click();
    await waitForText('#DBGrid1 .q-pager span', 'Rows 6–10 of 12');
    await page.locator('#DBGrid1 tr[data-row="7"]').click();
    await page.locator('#DBGrid1 tr.q-current[data-row="7"]').waitFor();
    await page.getByRole('button', { name: 'Delete record' }).click();
    await answerDialog(page, 'Are you sure you want to delete this record?', 'Cancel');
    await page.getByRole('button', { name: 'Next record' }).click();
    await waitForText('#lblStatus', 'Navigator: next');
    await page.getByRole('tab', { name: 'Resources' }).click();
    await page.locator('#lboxRooms').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#DBGrid1').count(), 0);
  });

  test('pages switch and the session ends with its closing text', async () => {
    await page.getByRole('button', { name: 'Next page' }).click();
    await page.locator('#lblWelcome').waitFor();
    assert.equal(await page.title(), 'Second page');
    await page.getByRole('button', { name: 'Back' }).click();
    await page.locator('#btnLogout').waitFor();
    await page.getByRole('button', { name: 'Logout' }).click();
    await page.getByText('Goodbye!').waitFor();
    await page.getByRole('link', { name: 'Start again' }).click();
    await page.locator('#btnHello').waitFor();
  });

  test('a help button opens a new window', async () => {
    const [popup] = await Promise.all([context.waitForEvent('page'), page.getByRole('button', { name: 'Get help' }).click()]);
    await popup.waitForLoadState();
    assert.match(popup.url(), /\/Files\/help\.html$/);
  });

  test('the page looks right (screenshot for review)', async () => {
    const dir = path.join(import.meta.dirname, 'test-results');
    mkdirSync(dir, { recursive: true });
    await page.locator('#cboColour').selectOption('Navy');
    await waitForText('#lblChoice', 'You chose Navy');
    await page.getByRole('menuitem', { name: 'View' }).click();
    await page.screenshot({ path: path.join(dir, 'demo.png'), fullPage: true });
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Say hello' }).click();
    await dialog().waitFor({ state: 'visible' });
    await page.screenshot({ path: path.join(dir, 'demo-alert.png') });
  });
});
