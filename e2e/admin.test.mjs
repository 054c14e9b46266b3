// The administration pages on the real server, in headless Chromium, as an administrator
// would use them: record pages from the Tools menu, the RAAG selection and the configuration
// page, and what each change does to the schedule and to other users.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu, openPage } from './support/menus.mjs';
import { logIn } from './support/session.mjs';

let server;
let browser;
let admin;  // the Administrator's page, logged in for the whole file

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  admin = await (await browser.newContext()).newPage();
  await admin.goto(server.url);
  await logIn(admin, 'Administrator', 'tulip');
});

after(async () => {
  await browser?.close();
  if (server) await server.stop();
});

// On a record page: New, the key typed and left, the fields filled (a select's entry is
// chosen).
async function startRecord(page, keyBox, key, fields = {}) {
  await page.locator('#btnNew').click();
  await page.locator(`#${keyBox}`).fill(key);
  await page.locator(`#${keyBox}`).press('Tab');
  await fillFields(page, fields);
}

// Save, then wait until the page is back to browsing (the key box hidden again).
async function saveRecord(page, keyBox) {
  await page.locator('#btnSave').click();
  await page.locator(`#${keyBox}`).waitFor({ state: 'hidden' });
}

async function addRecord(page, keyBox, key, fields = {}) {
  await startRecord(page, keyBox, key, fields);
  await saveRecord(page, keyBox);
}

async function fillFields(page, fields) {
  for (const [id, value] of Object.entries(fields)) {
    const field = page.locator(`#${id}`);
    if (await field.evaluate((el) => el.tagName === 'SELECT')) {
      await field.selectOption(value);
    } else {
      await field.fill(value);
    }
  }
}

async function backToSchedule(page) {
  await page.locator('#btnOK').click();
  await page.locator('#Planner1').waitFor();
}

// Opens the configuration page from the Tools menu.
async function openConfiguration(page) {
  await fromMenu(page, 'Tools', 'Options');
  await page.locator('#PageControl1').waitFor();
}

async function configTab(page, caption) {
  await page.getByRole('tab', { name: caption, exact: true }).click();
}

async function saveConfiguration(page) {
  await page.locator('#rgnButtons #btnOK').click();
  await page.locator('#Planner1').waitFor();
}

// Switches the schedule to a view (choosing the view shown switches back to the day).
async function scheduleView(page, entry) {
  await fromMenu(page, 'View', entry);
  await page.locator('#Planner1').waitFor();
}

// Waits until the schedule's columns are headed by exactly `captions` (in any order).
async function waitForColumns(page, captions) {
  await page.waitForFunction((want) => {
    const got = [...document.querySelectorAll('#Planner1 .q-ph[data-col]')].map((c) => c.textContent).sort();
    return JSON.stringify(got) === JSON.stringify(want);
  }, [...captions].sort());
}

// Waits until a booking of the schedule shows `text` (in its caption bar or its body).
async function waitForBookingText(page, text) {
  await page.waitForFunction((want) => [...document.querySelectorAll('#Planner1 .q-pi')]
    .some((item) => `${item.dataset.cap ?? ''}\n${item.textContent}`.includes(want)), text);
}

test('categories, resources, contacts, topics and status values are added on their pages', async () => {
  await openPage(admin, 'Manage Categories', '#edtCategory');
  assert.equal(await admin.title(), 'Manage Categories');
  await addRecord(admin, 'edtCategory', 'Rooms', { edtDescription: 'Meeting rooms' });
  assert.deepEqual(await admin.locator('#cboCategory option:not([hidden])').allTextContents(), ['Rooms']);
  await backToSchedule(admin);

  await openPage(admin, 'Manage Resources', '#edtResource');
  assert.equal(await admin.title(), 'Manage Resources');
  await addRecord(admin, 'edtResource', 'Hall', { edtCap: '40', cboCategory: 'Rooms', cboColor: '255' });
  await startRecord(admin, 'edtResource', 'Annex', { edtCap: 'x' });
  await admin.locator('#btnSave').click();
  await expectAlert(admin, 'x is not a valid capacity.');
  await fillFields(admin, { edtCap: '8', cboCategory: 'Rooms' });
  await saveRecord(admin, 'edtResource');
  await admin.locator('#cboResource').selectOption('Hall');
  await admin.locator('#edtCap').and(admin.locator('[value="40"]')).waitFor();
  assert.equal(await admin.locator('#cboColor').inputValue(), '255');
  await backToSchedule(admin);

  await openPage(admin, 'Manage Contacts', '#cboContact');
  await startRecord(admin, 'edtName', 'Ann Lee', { edtEMail: 'ann@example' });
  await admin.locator('#btnSave').click();
  await expectAlert(admin, 'This is not a valid email address.');
  await fillFields(admin, { edtEMail: 'ann.lee@example.com' });
  await saveRecord(admin, 'edtName');
  assert.deepEqual(await admin.locator('#cboContact option:not([hidden])').allTextContents(), ['Ann Lee']);
  await backToSchedule(admin);

  await openPage(admin, 'Manage Topics', '#cboTopic');
  await addRecord(admin, 'edtTopic', 'Board', { edtDuration: '45' });
  await backToSchedule(admin);

  await openPage(admin, 'Manage Status', '#cboStatus');
  await addRecord(admin, 'edtStatus', 'X', { edtDescription: 'Cancelled' });
  await backToSchedule(admin);

  // What the pages saved is in the database.
  assert.deepEqual(server.sql('SELECT Resource, Capacity, Category FROM Resources ORDER BY Resource'),
    [['Annex', '8', 'Rooms'], ['Hall', '40', 'Rooms']]);
  assert.deepEqual(server.sql('SELECT Name, EMail FROM Contacts'), [['Ann Lee', 'ann.lee@example.com']]);
  assert.deepEqual(server.sql('SELECT Topic, Duration FROM Topics'), [['Board', '45']]);
});

test('a superuser reaches the record pages only while superuser data access is on', async () => {
  await openPage(admin, 'Manage Security', '#cboLoginID');
  await addRecord(admin, 'edtLoginID', 'sam', { edtPassword: 'Sam pass 1', cboLevel: 'S' });
  assert.equal(await admin.locator('#edtPassword').inputValue(), '');
  await backToSchedule(admin);

  const sam = await (await browser.newContext()).newPage();
  await sam.goto(server.url);
  await logIn(sam, 'sam', 'Sam pass 1');
  await fromMenu(sam, 'Tools', 'Manage Categories');
  await expectAlert(sam, 'You lack security rights to manage data.');
  await sam.locator('#Planner1').waitFor();

  await sam.context().close();
  await openConfiguration(admin);
  await configTab(admin, 'Security');
  await admin.locator('#chkSuperuserDataAccess').check();
  await saveConfiguration(admin);

  // The setting is read when a session starts: sam logs in again in a new session.
  const samAgain = await (await browser.newContext()).newPage();
  await samAgain.goto(server.url);
  await logIn(samAgain, 'sam', 'Sam pass 1');
  await openPage(samAgain, 'Manage Categories', '#edtCategory');
  assert.equal(await samAgain.title(), 'Manage Categories');
  await samAgain.context().close();
});

test('the RAAG selection limits the resources at a glance', async (t) => {
  await scheduleView(admin, 'Resources at a Glance');
  await waitForColumns(admin, ['Annex', 'Hall']);
  // Choosing the view again goes back to the day, for the tests after this one.
  t.after(async () => {
    await scheduleView(admin, 'Resources at a Glance');
    await admin.waitForFunction(() => ![...document.querySelectorAll('#Planner1 .q-ph[data-col]')]
      .some((c) => c.textContent === 'Hall'));
  });

  await openPage(admin, 'Manage RAAG', '#lboxRAAG');
  await admin.locator('#lboxRAAGAvail').selectOption('Hall');
  await admin.locator('#bbtnRight').click();
  await admin.locator('#lboxRAAG option', { hasText: 'Hall' }).waitFor();
  await admin.locator('#btnSave').click();
  await backToSchedule(admin);
  // Not limited yet: the schedule comes back in the same view with both.
  await waitForColumns(admin, ['Annex', 'Hall']);

  await openConfiguration(admin);
  await configTab(admin, 'Schedule');
  await admin.locator('#chkLimitRAAG').check();
  await saveConfiguration(admin);
  await waitForColumns(admin, ['Hall']);
});

test('interval and day start on the configuration page change the schedule grid', async () => {
  const rowsBefore = Number(await admin.locator('#Planner1').getAttribute('data-rows'));
  await openConfiguration(admin);
  await configTab(admin, 'Date/Time');
  await admin.locator('#edtInc').fill('x');
  await admin.locator('#rgnButtons #btnOK').click();
  await expectAlert(admin, 'x is not a valid schedule interval.');
  await admin.locator('#edtInc').fill('15');
  await admin.locator('#cedtStart').fill('08:00');
  await saveConfiguration(admin);
  // Slots of 15 minutes from 08:00: more rows than with 30 minutes from 07:00.
  await admin.waitForFunction((before) => Number(document.querySelector('#Planner1').dataset.rows) > before, rowsBefore);
  assert.match(await admin.locator('#Planner1 .q-pside div').first().textContent(), /^0?8:00/);
});

test('switching approval on adds the Q and P statuses', async () => {
  await openConfiguration(admin);
  await configTab(admin, 'Security');
  await admin.locator('#chkRequireBookingApproval').check();
  await saveConfiguration(admin);
  await openPage(admin, 'Manage Status', '#cboStatus');
  assert.deepEqual(await admin.locator('#cboStatus option:not([hidden])').allTextContents(), ['P', 'Q', 'X']);
  await backToSchedule(admin);
});

test('an edited schedule item script changes the text of a booking in the schedule', async () => {
  await admin.locator('#btnAdd').click();
  await admin.locator('#cboTopic').selectOption('Board');
  await admin.locator('#cboFrom').selectOption({ index: 6 });
  await admin.locator('#cboTo').selectOption({ index: 8 });
  await admin.locator('#bitbtnOK').click();
  await waitForBookingText(admin, 'Board');

  await openConfiguration(admin);
  await configTab(admin, 'Scripts');
  await admin.locator('#memScheduleItemScript').fill('Topic: %Topic%!');
  await saveConfiguration(admin);
  await waitForBookingText(admin, 'Topic: Board!');
});
