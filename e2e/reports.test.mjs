// The reports page on the real server: every shipped report for one resource and a period,
// each arriving as a PDF in a new window, its text read back with pdftotext; and a report
// of all resources with its totals.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';

let server;
let browser;
let scratch;

before(async () => {
  // Dates typed below are in the en-US short form the server falls back to.
  process.env.LC_ALL = 'C.UTF-8';
  server = await startQuorval();
  browser = await launchBrowser();
  scratch = mkdtempSync(path.join(tmpdir(), 'quorval-e2e-reports-'));
  // 6 May 2030 is a Monday.
  server.sql(`INSERT INTO Resources (Resource,Category,Active,Capacity,Cost) VALUES ('Hall','Rooms',TRUE,50,20),('Room 1','Rooms',TRUE,10,10);
       INSERT INTO Contacts (Name) VALUES ('Ann Smith'),('Carl Jones');
       INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,Contact,LoginID,Attendees,Status,Color,Attendance)
         VALUES ('2030-05-06','2030-05-06 09:00:00','2030-05-06 10:30:00','2030-05-06','s','Hall','Board meeting','Ann Smith','Administrator','Ann, Bob','P',255,2),
                ('2030-05-07','2030-05-07 14:00:00','2030-05-07 15:00:00','2030-05-09','d','Hall','Daily stand-up','Carl Jones','Administrator','','P',0,5),
                ('2030-05-08','2030-05-08 11:00:00','2030-05-08 12:00:00','2030-05-08','s','Room 1','Room talk','Ann Smith','Administrator','Dora','P',0,3);
       INSERT INTO WaitingList (RequestDate,StartTime,EndTime,TimeLength,Description,Contact,Resource)
         VALUES ('2030-05-06','09:00:00','12:00:00',1.5,'Hoping for the hall','Carl Jones','Hall');`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// Clicks Preview and reads the text of the PDF that opens in a new window.
async function preview(page, context, name) {
  const [popup] = await Promise.all([context.waitForEvent('page'), page.getByRole('button', { name: 'Preview report' }).click()]);
  await popup.waitForLoadState('commit');
  const url = popup.url();
  assert.match(url, /\/session-files\/[^/]+\/PLW\d+\.pdf$/);
  const response = await context.request.get(url);
  assert.equal(response.headers()['content-type'], 'application/pdf');
  const file = path.join(scratch, `${name}.pdf`);
  writeFileSync(file, await response.body());
  await popup.close();
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

const expected = {
  'Attendees': ['Attendees: Bookings for resource Hall from 5/1/2030 to 5/31/2030', 'Ann', 'Bob', 'Board meeting', 'Total attendees: 2'],
  'Booking Summary': ['Bookings for resource Hall from 5/1/2030 to 5/31/2030', 'Hall', '4.50', '$90.00'],
  'Bookings': ['Bookings for resource Hall from 5/1/2030 to 5/31/2030', '5/6/2030', 'Board meeting', 'Ann Smith', 'every day', 'Total: 4 bookings'],
  'Bookings by Contact': ['Carl Jones', 'Daily stand-up', '5/9/2030', 'Total: 4 bookings'],
  'Bookings by Date': ['Tuesday 7 May 2030', '2:00 PM', 'Daily stand-up', 'Total: 4 bookings'],
  'Bookings by Resource': ['Hall: 4 bookings, 4.50 hours', 'Board meeting', '9:00 AM', '10:30 AM'],
  'Daily Sheet': ['Monday 6 May 2030', 'Thursday 9 May 2030', 'Board meeting', 'Ann Smith', '9:00 AM–10:30 AM'],
  'Waiting List': ['Waiting list', '5/6/2030', 'Hoping for the hall', '1 request', '9:00 AM–12:00 PM'],
};

test('every shipped report for one resource and a period arrives as a PDF', async () => {
  const page = await loggedInPage(browser, server);
  const context = page.context();

  await fromMenu(page, 'View', 'Booking Reports');
  await page.locator('#rgReport').waitFor();
  assert.equal(await page.title(), 'Reports');
  const reports = await page.locator('#rgReport label').allTextContents();
  assert.deepEqual(reports.map((r) => r.trim()), Object.keys(expected));

  for (const [name, texts] of Object.entries(expected)) {
    await page.locator('#rgReport').getByLabel(name, { exact: true }).check();
    await page.locator('#cboRoom').selectOption('Hall');
    await page.locator('#dedtFrom input.q-edit').fill('5/1/2030');
    await page.locator('#dedtTo input.q-edit').fill('5/31/2030');
    const text = await preview(page, context, name);
    for (const wanted of texts) assert.ok(text.includes(wanted), `${name} shows "${wanted}":\n${text}`);
    assert.ok(!text.includes('Room talk'), `${name} leaves out the other resource's booking`);
  }

  // All resources: both rooms, each under its own header, with the grand total.
  await page.locator('#rgReport').getByLabel('Bookings by Resource', { exact: true }).check();
  await page.locator('#cboRoom').selectOption('All Resources');
  const all = await preview(page, context, 'all');
  for (const wanted of ['Bookings for all resources from 5/1/2030 to 5/31/2030', 'Room 1: 1 booking, 1.00 hours', 'Total: 5 bookings, 5.50 hours']) {
    assert.ok(all.includes(wanted), `shows "${wanted}":\n${all}`);
  }

  // A period that ends before it starts is refused.
  await page.locator('#dedtTo input.q-edit').fill('4/30/2030');
  await page.getByRole('button', { name: 'Preview report' }).click();
  await expectAlert(page, 'The From date should be earlier than the To date.');
  await context.close();
});
