// What an administrator sees on the record pages, the options and the data manager: the
// colour swatch shows the colour typed or chosen, Tab goes from a new record's key to its
// first field, the options' check boxes stand apart, and the data grid stays in its card.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { fromMenu, openPage } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';

let server;
let browser;

before(async () => {
  server = await startQuorval();
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
       INSERT INTO Resources (Resource,Category,Active,Capacity,Color) VALUES ('Room 1','Rooms',TRUE,10,255);
       INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,Contact,LoginID,Notes,Status,Color)
         VALUES ('2026-01-05','2026-01-05 09:00:00','2026-01-05 10:00:00','2026-01-05','s','Room 1','Board meeting',
                 'Ann Smith','Administrator','Bring the figures for the whole year','P',0);`);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const swatchColour = (page) => page.locator('#lblColorSwatch').evaluate((el) => getComputedStyle(el).backgroundColor);

test('the colour swatch shows the stored colour, a typed name or web colour, and a chosen name', async () => {
  const page = await loggedInPage(browser, server, { viewport: { width: 1366, height: 768 } });
  await openPage(page, 'Manage Resources', '#cboColor');
  await page.locator('#cboResource').selectOption('Room 1');
  await page.waitForFunction(() => document.getElementById('cboColor')?.value === '255');
  assert.equal(await swatchColour(page), 'rgb(255, 0, 0)');  // 255 is red: blue-green-red
  assert.equal(await page.getByLabel('Color:', { exact: true }).getAttribute('id'), 'cboColor');

  await page.locator('#btnEdit').click();
  for (const [typed, stored, shown] of [['Blue', '16711680', 'rgb(0, 0, 255)'], ['#3366CC', '13395507', 'rgb(51, 102, 204)']]) {
    await page.locator('#cboColor').fill(typed);
    await page.locator('#cboColor').press('Tab');
    await assert.doesNotReject(page.waitForFunction((v) => document.getElementById('cboColor').value === v, stored));
    assert.equal(await swatchColour(page), shown);
  }
  await page.getByLabel('or choose:').selectOption('Lime');
  await page.waitForFunction(() => document.getElementById('cboColor').value === '65280');
  assert.equal(await swatchColour(page), 'rgb(0, 255, 0)');
  await page.locator('#btnSave').click();
  await page.locator('#edtResource').waitFor({ state: 'hidden' });
  assert.deepEqual(server.sql("SELECT Color FROM Resources WHERE Resource='Room 1'"), [['65280']]);
  await page.context().close();
});

test('Tab from a new record\'s key lands in the first field, with a note saying why it waits', async () => {
  const page = await loggedInPage(browser, server, { viewport: { width: 1366, height: 768 } });
  await openPage(page, 'Manage Resources', '#edtResource');
  await page.locator('#btnNew').click();
  await page.locator('#edtResource').waitFor();
  assert.ok(await page.locator('#lblKeyNote').isVisible());
  assert.ok(await page.locator('#edtDescription').isDisabled());
  await page.locator('#edtResource').pressSequentially('Hall');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => document.activeElement?.id === 'edtDescription');
  await page.keyboard.type('Main hall');
  assert.equal(await page.locator('#edtDescription').inputValue(), 'Main hall');
  await page.context().close();
});

test('the options\' check boxes each stand on their own line', async () => {
  const page = await loggedInPage(browser, server, { viewport: { width: 1366, height: 768 } });
  await fromMenu(page, 'Tools', 'Options');
  await page.locator('#PageControl1').waitFor();
  for (const tab of ['General', 'Security', 'Schedule', 'Date/Time', 'E-Mail', 'Resource Blocks', 'Bulletin']) {
    await page.getByRole('tab', { name: tab, exact: true }).click();
    await page.getByRole('tab', { name: tab, exact: true, selected: true }).waitFor();
    await page.locator('.q-tabsheet:not([hidden]) .q-check').first().waitFor();
    if (tab === 'Date/Time') assert.equal(await page.locator('#cedtStart').inputValue(), '7:00 AM');  // no empty seconds
    const boxes = await page.locator('.q-tabsheet:not([hidden]) .q-check').evaluateAll((els) =>
      els.filter((el) => el.getClientRects().length > 0).map((el) => el.getBoundingClientRect().toJSON()));
    assert.ok(boxes.length > 0, tab);
    for (let i = 1; i < boxes.length; ++i) {
      assert.ok(boxes[i].top >= boxes[i - 1].bottom - 0.5, `${tab}: check box ${i} shares a line with the one before`);
    }
  }
  await page.context().close();
});

test('the data manager\'s grid stays inside its card and scrolls sideways, with labelled navigator buttons', async () => {
  const page = await loggedInPage(browser, server, { viewport: { width: 1366, height: 768 } });
  await fromMenu(page, 'Tools', 'Data Manager');
  await page.locator('#DBGrid1').waitFor();
  await page.locator('#rgTableList').getByLabel('Bookings', { exact: true }).check();
  await page.locator('#DBGrid1 td', { hasText: 'Board meeting' }).waitFor();
  const { grid, card, scrolls } = await page.locator('#DBGrid1').evaluate((el) => {
    const scroller = el.querySelector('.q-grid-scroll');
    return { grid: el.getBoundingClientRect().right, card: el.closest('.q-tabsheet').getBoundingClientRect().right,
      scrolls: scroller.scrollWidth > scroller.clientWidth && getComputedStyle(scroller).overflowX === 'auto' };
  });
  assert.ok(grid <= card, `grid right ${grid} past card right ${card}`);
  assert.ok(scrolls, 'the grid scrolls inside its card');
  const next = page.locator('#DBNavigator1').getByRole('button', { name: 'Next record' });
  assert.equal((await next.innerText()).trim().split(/\s+/).pop(), 'Next');
  assert.equal(await next.getAttribute('title'), 'Next record');
  await page.context().close();
});
