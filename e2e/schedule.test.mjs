// The schedule page on the real server, as a person uses it: log in, read the day's
// bookings, drag one to a later time, see a refused move go back, switch views with the
// keyboard, step through dates, and leave; each booking of the month views beside its own
// date, a double click opening a booking, and rows that do not divide the hour.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { isoToday } from './support/dates.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';
import { assertNear, cellPoint, drag, drawnAt, labelRow, plannerItem } from './support/planner_grid.mjs';
import { setSettings } from './support/settings.mjs';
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
  // The stored move is answered with the item drawn anew: measure it once the new one is in.
  await page.waitForFunction(() => document.querySelector('#Planner1 .q-pi[data-cap="Board meeting"]')
    ?.style.getPropertyValue('--b') === '8');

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

// The label of the side-bar row beside the middle of `item`.
async function labelBeside(page, item) {
  const { top, bottom } = await drawnAt(item);
  const middle = (top + bottom) / 2;
  const labels = page.locator('#Planner1 .q-pside:not(.q-pside-r) > div');
  for (let i = 0; i < (await labels.count()); i++) {
    const box = await labels.nth(i).boundingBox();
    if (middle >= box.y && middle < box.y + box.height) return (await labels.nth(i).textContent()).trim();
  }
  return null;
}

test('the month views draw each booking beside the label of its own date', async () => {
  const [year, month] = today.split('-');
  const on = (day) => `${year}-${month}-${String(day).padStart(2, '0')}`;
  server.sql(`INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Notes,Status,Color)
       VALUES ('${on(17)}','${on(17)} 10:00:00','${on(17)} 11:00:00','${on(17)}','s','Room 1','Seventeenth review','Administrator','','P',0),
              ('${on(5)}','${on(5)} 15:00:00','${on(5)} 16:00:00','${on(5)}','s','Room 2','Fifth briefing','Administrator','','P',0),
              ('${on(2)}','${on(2)} 08:00:00','${on(2)} 08:30:00','${on(28)}','w1','Room 1','Weekly sync','Administrator','','P',0);`);
  const page = await loggedInPage(browser, server);
  if ((await page.locator('#cboResource option:checked').textContent()) !== 'Room 1') {
    await page.locator('#cboResource').selectOption({ label: 'Room 1' });
  }
  await page.locator('#cboResource option:checked', { hasText: 'Room 1' }).waitFor({ state: 'attached' });

  const check = async (view) => {
    const seventeenth = plannerItem(page, 'Seventeenth review');
    await seventeenth.waitFor();
    assert.equal(await labelBeside(page, seventeenth), '17', `${view}: the booking of the 17th`);
    // The whole row of the 17th, and only it.
    const row = await labelRow(page, '17');
    const drawn = await drawnAt(seventeenth);
    assertNear(drawn.top, row.top, `${view}: top of the 17th's booking`);
    assertNear(drawn.bottom, row.bottom, `${view}: bottom of the 17th's booking`);
    // A weekly booking: every occurrence beside its own date.
    const weekly = plannerItem(page, 'Weekly sync');
    await weekly.nth(3).waitFor();
    const beside = [];
    for (let i = 0; i < (await weekly.count()); i++) beside.push(await labelBeside(page, weekly.nth(i)));
    assert.deepEqual(beside.sort((a, b) => a - b), ['2', '9', '16', '23'], `${view}: the weekly occurrences`);
  };

  await fromMenu(page, 'View', 'Month at a Glance');
  await page.locator('#Planner1[data-type="month"]').waitFor();
  await check('M');
  await fromMenu(page, 'View', 'Resources this Month');
  const fifth = plannerItem(page, 'Fifth briefing');
  await fifth.waitFor();
  assert.equal(await labelBeside(page, fifth), '5', 'O: the other resource\'s booking of the 5th');
  await check('O');
  await page.context().close();
});

test('a double click on a booking opens it in the editor, as selecting it and pressing Enter does', async () => {
  server.sql(`INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Notes,Status,Color)
       VALUES ('${today}','${today} 15:00:00','${today} 16:00:00','${today}','s','Room 1','Design review','Administrator','Bring sketches','P',0);`);
  const page = await loggedInPage(browser, server);
  const review = plannerItem(page, 'Design review');
  await review.dblclick();
  await page.locator('#edtNotes').waitFor();
  assert.equal(await page.locator('#edtNotes').inputValue(), 'Bring sketches');
  assert.match(await page.locator('#cboFrom option:checked').textContent(), /^0?3:00( PM)?$|^15:00$/);
  await page.locator('#bitbtnCancel').click();

  await review.click();
  await page.keyboard.press('Enter');
  await page.locator('#edtNotes').waitFor();
  assert.equal(await page.locator('#edtNotes').inputValue(), 'Bring sketches');
  await page.context().close();
});

test('rows of 45 minutes: a booking is drawn at its own times and the list ends at the day\'s end', async () => {
  setSettings(server.home, { Scheduler: { Interval: '45', StartTime: '8:00', EndTime: '18:00' } });
  try {
    server.sql(`INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Notes,Status,Color)
         VALUES ('${today}','${today} 09:00:00','${today} 09:45:00','${today}','s','Room 2','Quarter to ten','Administrator','','P',0);`);
    const page = await loggedInPage(browser, server);
    if ((await page.locator('#cboResource option:checked').textContent()) !== 'Room 2') {
      await page.locator('#cboResource').selectOption({ label: 'Room 2' });
    }
    const booking = plannerItem(page, 'Quarter to ten');
    await booking.waitFor();
    const labels = (await page.locator('#Planner1 .q-pside:not(.q-pside-r) > div').allTextContents()).map((t) => t.trim());
    const twelveHour = / [AP]M$/.test(labels[0]);
    const label = (h, m) => (twelveHour ? `${String(h % 12 || 12).padStart(2, '0')}:${String(m).padStart(2, '0')} ${h < 12 ? 'AM' : 'PM'}`
      : `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`);
    assert.equal(labels[0], label(8, 0));
    assert.equal(labels.at(-2), label(17, 45));
    assert.equal(labels.at(-1), label(18, 0), 'the day\'s end is the last entry');
    // Rows of 8:45 and 9:30: 9:00 lies a third into the first, 9:45 a third into the second.
    const first = await labelRow(page, label(8, 45));
    const second = await labelRow(page, label(9, 30));
    const rowHeight = second.top - first.top;
    const drawn = await drawnAt(booking);
    assertNear(drawn.top, first.top + rowHeight / 3, 'top of the 9:00 booking');
    assertNear(drawn.bottom, second.top + rowHeight / 3, 'bottom of the 9:45 booking');
    await page.context().close();
  } finally {
    setSettings(server.home, { Scheduler: { Interval: '30', StartTime: '7:00', EndTime: '23:30' } });
  }
});
