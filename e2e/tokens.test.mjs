// API tokens and Calendar feeds as a person uses them: a token made on the page, copied with
// its button, shown once and revoked; feed addresses in their web and webcal:// forms.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { answerDialog } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { logIn } from './support/session.mjs';

let server;
let browser;

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  server.sql(`INSERT INTO Resources (Resource,Active) VALUES ('Salle Été 2',TRUE);
       INSERT INTO Security (LoginID, Password, Level) VALUES ('ursula', 'Ursula pass 1', 'U');`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function ursulasPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  const page = await context.newPage();
  await page.goto(server.url);
  await logIn(page, 'ursula', 'Ursula pass 1');
  return page;
}

const tokenPattern = /^qvt_[0-9a-f]{64}$/;

test('a token is made, copied, shown once and revoked', async () => {
  const page = await ursulasPage();
  await fromMenu(page, 'File', 'API tokens…');
  await page.getByRole('heading', { level: 1, name: 'API tokens' }).waitFor();
  await page.getByLabel('Name:').fill('door panel');
  await page.getByRole('button', { name: 'Create token' }).click();

  const field = page.getByLabel('Token:', { exact: true });
  await field.waitFor();
  const text = await field.inputValue();
  assert.match(text, tokenPattern);
  assert.equal(await field.getAttribute('readonly'), '');
  await page.getByText('it will not be shown again').waitFor();
  await page.getByRole('button', { name: 'Copy', exact: true }).click();
  await page.getByRole('button', { name: 'Copied' }).waitFor();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text);

  // A reload lists the token by its name and no longer holds its text.
  await page.reload();
  await page.getByRole('cell', { name: 'door panel' }).waitFor();
  assert.equal((await page.content()).includes(text), false);

  await page.getByLabel('Token to revoke:').selectOption('door panel');
  await page.getByRole('button', { name: 'Revoke' }).click();
  await answerDialog(page, /Revoke the token "door panel"/, 'OK');
  await page.getByText('No tokens.').waitFor();
  assert.equal(await page.getByRole('cell', { name: 'door panel' }).count(), 0);
  await page.context().close();
});

test('the Calendar feeds page shows web and webcal:// addresses', async () => {
  const page = await ursulasPage();
  await fromMenu(page, 'File', 'Calendar feeds…');
  await page.getByRole('heading', { level: 1, name: 'Calendar feeds' }).waitFor();
  await page.getByText('You have no feed token yet').waitFor();
  await page.getByRole('button', { name: 'Create feed token' }).click();

  const origin = new URL(server.url).origin;
  const mine = await page.getByLabel('My bookings:', { exact: true }).inputValue();
  assert.match(mine, new RegExp(`^${origin}/calendar/mine\\.ics\\?token=qvt_[0-9a-f]{64}$`));
  const webcal = await page.getByLabel('My bookings (webcal):').inputValue();
  assert.equal(webcal, mine.replace(/^https?:/, 'webcal:'));
  await page.getByLabel('Resource:', { exact: true }).selectOption('Salle Été 2');
  await page.waitForFunction(() => document.querySelector('#memFeedResource').value.includes('Salle%20%C3%89t%C3%A9%202.ics'));
  // A calendar app subscribing to the resource's address gets its feed.
  const feed = await fetch(await page.locator('#memFeedResource').inputValue());
  assert.equal(feed.status, 200);
  assert.match(await feed.text(), /^BEGIN:VCALENDAR/);
  await page.getByRole('button', { name: 'Revoke feed token' }).click();
  await answerDialog(page, /stop updating/, 'OK');
  await page.getByRole('button', { name: 'Create feed token' }).waitFor();
  await page.context().close();
});
