// The schedule page on the real server, as a person uses it: log in, read the day's
// bookings, drag one to a later time, see a refused move go back, switch views with the
// keyboard, step through dates, and leave.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './demo_server.mjs';
import { startQuorval } from './quorval_server.mjs';
import { isoToday } from './support/dates.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';
import { cellPoint, drag } from './support/planner_grid.mjs';
import { until } from './support/waiting.mjs';

let server;
let browser;

const today = isoToday();

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
       INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES ('Room 1','Rooms',TRUE,10),('Room 2','Rooms',TRUE,8);
       INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Notes,Status,Color)
         VALUES ('${today}','${today} 09:00:00','${today} 10:00:00','${today}','s','Room 1','Board meeting','Administrator','Bring figures','P',0),
                ('${today}','${today} 13:00:00','${today} 14:00:00','${today}','s','Room 1','Lunch talk','Administrator','','P',255);`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The start (hh:mm) of the booking with topic `topic`, as the database holds it.
const startOf = (topic) => server.sql('SELECT StartTime FROM Bookings WHERE Description = ?', [topic])[0][0].slice(11, 16);

test('a day of bookings: read, move, a refused move, views by keyboard, dates, exit', async () => {
  const page = await loggedInPage(browser, server);

  const board = page.locator('#Planner1 .q-pi[data-cap="Board meeting"]');
  await board.waitFor();
  assert.match(await page.title(), /^Booking Schedule Version: \d+\.\d+\.\d+$/);
  assert.equal(await page.locator('#cboResource').inputValue() !== '', true);
  assert.match(await board.textContent(), /Bring figures/);
  // Tool buttons carry their images from the home's Files folder.
  const image = await page.locator('#btnAdd img').evaluate((img) => img.complete && img.naturalWidth);
  assert.ok(image > 0, 'the Add Booking image loads');

  // The default day starts at 7:00 in half hours: 9:00 is row 4; drop it on row 8 (11:00).
  const grab = await board.boundingBox();
  const target = await cellPoint(page, 0, 8);
  await drag(page, { x: grab.x + grab.width / 2, y: grab.y + 8 }, { x: target.x, y: target.y - 6 });
  await until(() => startOf('Board meeting') === '11:00');

  // Onto the lunch talk: refused with the conflict, and the booking stays where it was.
  const moved = await board.boundingBox();
  const lunchRow = await cellPoint(page, 0, 12);
  await drag(page, { x: moved.x + moved.width / 2, y: moved.y + 8 }, { x: lunchRow.x, y: lunchRow.y - 6 });
  await expectAlert(page, /conflict/i);
  assert.equal(startOf('Board meeting'), '11:00');

  // Alt+W: the week at a glance, with the check mark on its menu entry.
  await page.keyboard.press('Alt+w');
  await page.locator('#Planner1[data-cols="7"]').waitFor();
  await page.getByRole('menuitem', { name: 'View' }).click();
  assert.equal(await page.getByRole('menuitemcheckbox', { name: 'Week at a Glance' }).getAttribute('aria-checked'), 'true');
  await page.keyboard.press('Escape');

  const before = await page.locator('#DateEdit1').inputValue();
  await page.locator('#btnNextDate').click();
  await page.waitForFunction((old) => document.getElementById('DateEdit1').value !== old, before);
  await page.locator('#Planner1 .q-pi[data-cap="Board meeting"]').waitFor({ state: 'detached' });

  await fromMenu(page, 'File', 'Exit');
  await page.getByText('Goodbye!').waitFor();
  await page.context().close();
});
