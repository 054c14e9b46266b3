// The data manager on the real server, as an administrator uses it: browse the bookings,
// edit a booking's notes and see them in the schedule, insert a waiting-list request
// through its form, delete a record and cancel an edit, each after its confirmation.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { isoToday } from './support/dates.mjs';
import { answerDialog } from './support/dialogs.mjs';
import { loggedInPage } from './support/session.mjs';

let server;
let browser;

const today = isoToday();

before(async () => {
  // Dates typed below are in the en-US short form the server falls back to.
  process.env.LC_ALL = 'C.UTF-8';
  server = await startQuorval();
  browser = await launchBrowser();
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
       INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES ('Room 1','Rooms',TRUE,10),('Room 2','Rooms',TRUE,8);
       INSERT INTO Contacts (Name) VALUES ('Ann Smith'),('Bob Jones'),('Carl Old');
       INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,Contact,LoginID,Notes,Status,Color)
         VALUES ('${today}','${today} 09:00:00','${today} 10:00:00','${today}','s','Room 1','Board meeting','Ann Smith','Administrator','Bring figures','P',0),
                ('${today}','${today} 13:00:00','${today} 14:00:00','${today}','s','Room 1','Lunch talk','Bob Jones','Administrator','','P',255);`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const navigator = (page, hint) => page.locator('#DBNavigator1').getByRole('button', { name: hint });

async function openDataManager(page) {
  await page.getByRole('menuitem', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: 'Data Manager' }).click();
  await page.locator('#DBGrid1').waitFor();
  assert.equal(await page.title(), 'Data Manager');
}

async function chooseTable(page, caption) {
  await page.locator('#rgTableList').getByLabel(caption, { exact: true }).check();
}

test('browse, edit with the schedule showing it, insert a request, delete and cancel', async () => {
  const page = await loggedInPage(browser, server);

  // Browse the bookings in the grid.
  await openDataManager(page);
  await chooseTable(page, 'Bookings');
  await page.locator('#DBGrid1 td', { hasText: 'Lunch talk' }).waitFor();
  assert.ok((await page.locator('#DBGrid1 th').allTextContents()).includes('Notes'));
  assert.equal(await page.locator('#DBGrid1 tbody tr').count(), 2);

  // Edit the first booking's notes on its tab; the update is confirmed first.
  await page.getByRole('tab', { name: 'Bookings' }).click();
  await page.waitForFunction(() => document.getElementById('edtBookingsDescription')?.value === 'Board meeting');
  await navigator(page, 'Edit record').click();
  const notes = page.locator('#edtBookingsNotes');
  await page.waitForFunction(() => !document.getElementById('edtBookingsNotes').readOnly);
  await notes.fill('Projector needed');
  // Declining the question leaves the row in editing.
  await navigator(page, 'Post edit').click();
  await answerDialog(page, 'Are you sure you want to update this record?', 'Cancel');
  assert.deepEqual(server.sql("SELECT Notes FROM Bookings WHERE Description='Board meeting'"), [['Bring figures']]);
  await navigator(page, 'Post edit').click();
  await answerDialog(page, 'Are you sure you want to update this record?');
  await page.waitForFunction(() => document.getElementById('edtBookingsNotes').readOnly);
  assert.deepEqual(server.sql("SELECT Notes FROM Bookings WHERE Description='Board meeting'"), [['Projector needed']]);

  // The schedule shows the new notes.
  await page.getByRole('button', { name: 'Return to schedule' }).click();
  const board = page.locator('#Planner1 .q-pi[data-cap="Board meeting"]');
  await board.waitFor();
  assert.match(await board.textContent(), /Projector needed/);

  // Insert a waiting-list request through its form.
  await openDataManager(page);
  await page.getByRole('tab', { name: 'Waiting List' }).click();
  await navigator(page, 'Insert record').click();
  await page.waitForFunction(() => !document.getElementById('edtWaitingListRequestDate').readOnly);
  await page.locator('#edtWaitingListRequestDate').fill('6/3/2031');
  await page.locator('#edtWaitingListStartTime').fill('9:00 AM');
  await page.locator('#edtWaitingListEndTime').fill('12:00 PM');
  await page.locator('#edtWaitingListTimeLength').fill('1.5');
  await page.locator('#edtWaitingListDescription').fill('Training day');
  await page.locator('#cboWaitingListContact').selectOption('Bob Jones');
  await page.locator('#cboWaitingListResource').selectOption('Room 2');
  await navigator(page, 'Post edit').click();
  await answerDialog(page, 'Are you sure you want to update this record?');
  await page.waitForFunction(() => document.getElementById('edtWaitingListRequestDate').readOnly);
  assert.deepEqual(server.sql('SELECT RequestDate, StartTime, EndTime, TimeLength, Description, Contact, Resource FROM WaitingList'),
    [['2031-06-03', '09:00:00', '12:00:00', '1.5', 'Training day', 'Bob Jones', 'Room 2']]);

  // Delete a contact on the Detail tab after the question.
  await page.getByRole('tab', { name: 'Detail' }).click();
  await chooseTable(page, 'Contacts');
  await page.locator('#DBGrid1 td', { hasText: 'Carl Old' }).click();
  await page.locator('#DBGrid1 tr.q-current td', { hasText: 'Carl Old' }).waitFor();
  await navigator(page, 'Delete record').click();
  await answerDialog(page, 'Are you sure you want to delete this record?');
  await page.locator('#DBGrid1 td', { hasText: 'Carl Old' }).waitFor({ state: 'detached' });
  assert.deepEqual(server.sql('SELECT Name FROM Contacts ORDER BY Name'), [['Ann Smith'], ['Bob Jones']]);

  // Cancel an edit after the question: nothing is written.
  await chooseTable(page, 'Bookings');
  await navigator(page, 'Edit record').click();
  const field = page.locator('#rgnDetailForm label', { hasText: /^Notes:$/ });
  await field.waitFor();
  const notesBox = page.locator(`#${await field.getAttribute('for')}`);
  await notesBox.fill('never written');
  await navigator(page, 'Cancel edit').click();
  await answerDialog(page, 'Are you sure you want to cancel your changes to this record?');
  await page.locator('#rgnDetailForm').waitFor({ state: 'hidden' });
  assert.deepEqual(server.sql("SELECT Notes FROM Bookings WHERE Description='Board meeting'"), [['Projector needed']]);
  await page.context().close();
});
