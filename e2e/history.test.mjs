// The browser's Back and Forward between the pages of one session, as a person uses them: each
// page returns with its heading and controls, a user never gets a page through history that
// the menus refuse, Back past the first page leaves the session signed in, and a reload keeps
// what was typed. Also what the schedule offers on bookings the user may not change.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { isoToday } from './support/dates.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { logIn, logOut } from './support/session.mjs';
import { cellPoint, drag } from './support/planner_grid.mjs';

let server;
let browser;
const today = isoToday();

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
       INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES ('Room 1','Rooms',TRUE,10);
       INSERT INTO Security (LoginID, Password, Level) VALUES ('ursula', 'Ursula pass 1', 'U'), ('sam', 'Sam pass 1', 'S');
       INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Notes,Status,Color)
         VALUES ('${today}','${today} 09:00:00','${today} 10:00:00','${today}','s','Room 1','Board meeting','Administrator','','P',0),
                ('${today}','${today} 13:00:00','${today} 14:00:00','${today}','s','Room 1','Ursula talk','ursula','','P',0);`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(server.url);
  return page;
}

const heading = (page, name) => page.getByRole('heading', { level: 1, name, exact: true });

// What each page looks like to a person: its heading and one of its own controls.
async function expectRecordPage(page) {
  await heading(page, 'Manage Resources').waitFor();
  await page.locator('#edtResource').waitFor({ state: 'attached' });
  assert.equal(await page.locator('#Planner1').count(), 0);
}
async function expectOptions(page) {
  await heading(page, 'Quorval Configuration').waitFor();
  await page.locator('#PageControl1').waitFor();
}
async function expectSchedule(page) {
  await page.locator('#Planner1').waitFor();
  await page.locator('.q-whoami').waitFor();
}

test('Back and Forward move between the pages and keep the session', async () => {
  const page = await newPage();
  await logIn(page, 'Administrator', 'tulip');
  await fromMenu(page, 'Tools', 'Manage Resources');
  await expectRecordPage(page);
  await page.locator('#btnOK').click();
  await expectSchedule(page);
  await fromMenu(page, 'Tools', 'Options');
  await expectOptions(page);

  await page.goBack();
  await expectSchedule(page);
  await page.goBack();
  await expectRecordPage(page);
  await page.goForward();
  await expectSchedule(page);
  await page.goForward();
  await expectOptions(page);
  // The menus of the page shown by history work as after a click.
  await page.locator('#rgnButtons #btnCancel').click();
  await expectSchedule(page);

  // Back to the first page of the session, then past it out of the application and Forward
  // again: still signed in, on the page the session shows.
  await page.goBack();
  await expectOptions(page);
  await page.goBack();
  await expectSchedule(page);
  await page.goBack();
  await expectRecordPage(page);
  await page.goBack();
  await expectSchedule(page);
  await page.goBack();
  assert.equal(page.url(), 'about:blank');
  await page.goForward();
  await expectSchedule(page);
  assert.match(await page.locator('.q-whoami').textContent(), /Administrator/);
  await page.context().close();
});

test('a plain user going Back through an administrator\'s pages in the same tab is refused them', async () => {
  const page = await newPage();
  await logIn(page, 'Administrator', 'tulip');
  await fromMenu(page, 'Tools', 'Manage Resources');
  await expectRecordPage(page);
  await page.locator('#btnOK').click();
  await expectSchedule(page);
  await fromMenu(page, 'Tools', 'Options');
  await expectOptions(page);
  await page.locator('#rgnButtons #btnCancel').click();
  await expectSchedule(page);
  await logOut(page, 'Administrator');
  await logIn(page, 'ursula', 'Ursula pass 1');

  // Each step Back: the schedule stays, with the refusal the menu entry gives.
  const refusals = [];
  page.on('response', async (response) => {
    if (!response.url().endsWith('/event')) return;
    const answer = await response.json().catch(() => ({}));
    refusals.push(...(answer.alerts ?? []));
    assert.equal(answer.page, undefined, 'history opened a page for a plain user');
  });
  for (let step = 0; step < 5; step++) {
    const answered = page.waitForResponse((r) => r.url().endsWith('/event'), { timeout: 2000 }).catch(() => null);
    await page.goBack();
    if (await answered) await page.locator('dialog#alert').waitFor({ state: 'visible' }).then(() => page.locator('#alert-ok').click());
    await expectSchedule(page);
    assert.equal(await page.locator('#PageControl1, #edtResource').count(), 0, `step ${step}`);
    assert.match(await page.locator('.q-whoami').textContent(), /ursula/);
  }
  assert.deepEqual([...new Set(refusals)].sort(),
    ['You lack security rights to manage data.', 'You lack security rights to view this.']);
  await page.context().close();
});

test('a reload keeps what was typed on the page', async () => {
  const page = await newPage();
  await logIn(page, 'Administrator', 'tulip');
  await fromMenu(page, 'Bookings', 'Find Existing Booking');
  await page.locator('#edtTopic').fill('Quarterly');
  await page.reload();
  await page.locator('#edtTopic').waitFor();
  assert.equal(await page.locator('#edtTopic').inputValue(), 'Quarterly');
  // Sent with the next event, the value lives on the server from then on.
  await page.locator('#bitbtnCancel').click();
  await expectSchedule(page);
  await page.reload();
  await expectSchedule(page);
  await page.context().close();
});

test('a plain user gets no drag or delete control on another\'s booking, and keeps them on their own', async () => {
  const page = await newPage();
  await logIn(page, 'ursula', 'Ursula pass 1');
  const others = page.locator('#Planner1 .q-pi', { hasText: 'Board meeting' }).or(page.locator('#Planner1 .q-pi[data-cap*="Board meeting"]'));
  const own = page.locator('#Planner1 .q-pi', { hasText: 'Ursula talk' }).or(page.locator('#Planner1 .q-pi[data-cap*="Ursula talk"]'));
  // The pointer's shape just above an item's lower edge, where a drag resizes it.
  const edge = async (item) => {
    const box = await item.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height - 2);
    return item.evaluate((el) => getComputedStyle(el).cursor);
  };

  await own.hover();
  assert.ok(await own.locator('.q-pi-del').isVisible(), 'the delete control shows on the own booking');
  assert.equal(await edge(own), 'ns-resize', 'the own booking has a resize edge');

  await others.hover();
  assert.equal(await others.locator('.q-pi-del').count(), 0, 'no delete control on another\'s booking');
  assert.notEqual(await edge(others), 'ns-resize', 'no resize edge on another\'s booking');
  const before = await others.boundingBox();
  const cellsBefore = await others.evaluate((el) => el.getAttribute('style'));
  const posted = page.waitForRequest((r) => r.url().endsWith('/event'), { timeout: 1500 }).catch(() => null);
  await drag(page, { x: before.x + before.width / 2, y: before.y + 8 }, await cellPoint(page, 0, 20));
  assert.equal(await posted, null, 'dragging another\'s booking asks the server nothing');
  assert.equal(await others.evaluate((el) => el.getAttribute('style')), cellsBefore, 'the item stays');
  assert.equal(server.sql("SELECT StartTime FROM Bookings WHERE Description = 'Board meeting'")[0][0].slice(11, 16), '09:00');
  await page.context().close();
});

test('menu entries a level cannot use say why, and still answer with that reason', async () => {
  const DATA = 'You lack security rights to manage data.';
  const OPTIONS = 'You lack security rights to view this.';
  const data = ['mnuDataManager', 'mnuManageCategories', 'mnuManageContacts', 'mnuManageRAAG', 'mnuManageResources',
    'mnuManageSecurity', 'mnuManageStatus', 'mnuManageTopics'];
  const levels = [
    ['Administrator', 'tulip', {}],
    ['sam', 'Sam pass 1', { ...Object.fromEntries(data.map((d) => [d, DATA])), mnuOptions: OPTIONS }],
    ['ursula', 'Ursula pass 1', { ...Object.fromEntries(data.map((d) => [d, DATA])), mnuOptions: OPTIONS }],
  ];
  for (const [login, password, expected] of levels) {
    const page = await newPage();
    await logIn(page, login, password);
    const shown = await page.locator('#MainMenu1 button[data-item]').evaluateAll((buttons) => Object.fromEntries(
      buttons.filter((b) => b.title).map((b) => [b.dataset.item,
        [b.title, document.getElementById(b.getAttribute('aria-describedby'))?.textContent]])));
    assert.deepEqual(shown, Object.fromEntries(Object.entries(expected).map(([k, v]) => [k, [v, v]])), login);
    if (login === 'ursula') {
      await page.getByRole('menuitem', { name: 'Tools', exact: true }).click();
      const options = page.getByRole('menuitem', { name: 'Options' });
      await options.hover();
      assert.equal(await options.getAttribute('title'), OPTIONS);
      await options.click();
      await expectAlert(page, OPTIONS);
    }
    await page.context().close();
  }
});
