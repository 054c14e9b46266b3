// The schedule page on the real server, as a person uses it: log in, read the day's
// bookings, drag one to a later time, see a refused move go back, switch views with the
// keyboard, step through dates, and leave.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launchBrowser } from './demo_server.mjs';
import { startQuorval } from './quorval_server.mjs';

let server;
let browser;

const pad = (n) => String(n).padStart(2, '0');
const now = new Date();
const today = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;

// Runs SQL on the server's database (the server keeps running: the file is in WAL mode).
function sql(statement) {
  return execFileSync('sqlite3', [path.join(server.home, 'Data', 'PL.sqlite'), statement], { encoding: 'utf8' }).trim();
}

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
       INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES ('Room 1','Rooms',1,10),('Room 2','Rooms',1,8);
       INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Notes,Status,Color)
         VALUES ('${today}','${today} 09:00:00','${today} 10:00:00','${today}','s','Room 1','Board meeting','Administrator','Bring figures','P',0),
                ('${today}','${today} 13:00:00','${today} 14:00:00','${today}','s','Room 1','Lunch talk','Administrator','','P',255);`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function expectAlert(page, text) {
  const dialog = page.locator('dialog#alert');
  await dialog.waitFor({ state: 'visible' });
  const shown = await page.locator('#alert-text').textContent();
  await dialog.getByRole('button', { name: 'OK' }).click();
  await dialog.waitFor({ state: 'hidden' });
  if (text instanceof RegExp) assert.match(shown, text); else assert.equal(shown, text);
}

async function cellPoint(page, column, row) {
  const box = await page.locator('#Planner1 .q-pbody').boundingBox();
  const cols = Number(await page.locator('#Planner1').getAttribute('data-cols'));
  const rows = Number(await page.locator('#Planner1').getAttribute('data-rows'));
  return { x: box.x + (column + 0.5) * (box.width / cols), y: box.y + (row + 0.5) * (box.height / rows) };
}

async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

// Waits up to five seconds for `condition` (a check of the database) to hold.
async function until(condition) {
  for (let i = 0; i < 50 && !condition(); i++) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(condition(), `waited for ${condition}`);
}

const startOf = (topic) => sql(`SELECT substr(StartTime,12,5) FROM Bookings WHERE Description='${topic}'`);

test('a day of bookings: read, move, a refused move, views by keyboard, dates, exit', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.locator('#cboLogin').selectOption('Administrator');
  await page.locator('#edtPassword').fill('tulip');
  await page.getByRole('button', { name: 'OK' }).click();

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

  await page.getByRole('menuitem', { name: 'File' }).click();
  await page.getByRole('menuitem', { name: 'Exit' }).click();
  await page.getByText('Goodbye!').waitFor();
  await context.close();
});
