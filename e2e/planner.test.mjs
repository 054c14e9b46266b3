// The planner grid driven as a person would, with the mouse and the keyboard: a click that only
// selects a cell, selecting cells to create (by dragging, Shift+click or a double click), a
// double click that opens an item, dragging to move (also across columns), dragging the lower
// edge to resize, the delete control, a refused move, a drop outside the grid; and how fast a
// month of 15,000 items becomes usable, with its "+N" lists reached by keyboard.
import { after, before, beforeEach, afterEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startDemoServer } from './demo_server.mjs';
import { launchBrowser } from './support/browser.mjs';
import { answerDialog } from './support/dialogs.mjs';
import { cellPoint, drag } from './support/planner_grid.mjs';

let server;
let browser;
let context;
let page;

before(async () => {
  server = await startDemoServer({ program: 'web_planner_demo_server' });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  page = await context.newPage();
  await page.goto(server.url);
  await page.locator('#Planner1 .q-pi').first().waitFor();
});

afterEach(async () => {
  await context.close();
});

async function eventText(expected) {
  await page.locator('#lblEvent', { hasText: expected }).waitFor();
  return page.locator('#lblEvent').textContent();
}

const item = (i) => page.locator(`#Planner1-i${i}`);
const cellsOf = (i) => item(i).evaluate((el) => ['--c', '--b', '--e'].map((p) => Number(el.style.getPropertyValue(p))));

describe('planner', () => {
  test('selecting cells asks first, then creates', async () => {
    await drag(page, await cellPoint(page, 2, 4), await cellPoint(page, 2, 6));
    await answerDialog(page, 'Do you want to add here an item?', 'Cancel');
    assert.equal(await page.locator('#lblEvent').textContent(), 'none');

    await drag(page, await cellPoint(page, 2, 4), await cellPoint(page, 2, 6));
    await answerDialog(page, 'Do you want to add here an item?', 'OK');
    assert.equal(await eventText('create'), 'create -1: 2/4-7 -> 2/4-7');
    await page.locator('#Planner1 .q-pi[data-cap="New item"]').waitFor();
  });

  test('a click selects an empty cell and asks nothing; Shift+click and a double click ask', async () => {
    const dialog = page.locator('dialog#alert');
    const selection = page.locator('#Planner1 .q-psel');
    await page.mouse.click(...Object.values(await cellPoint(page, 2, 4)));
    await selection.waitFor();
    // The selection covers the cell clicked, and no question is open.
    const cell = await cellPoint(page, 2, 4);
    const box = await selection.boundingBox();
    assert.ok(box.x < cell.x && cell.x < box.x + box.width && box.y < cell.y && cell.y < box.y + box.height);
    const rowHeight = (await cellPoint(page, 2, 5)).y - cell.y;
    assert.ok(Math.abs(box.height - rowHeight) < 1.5, 'one row is selected');
    assert.equal(await dialog.isVisible(), false);

    // Shift+click reaches from the selected cell to the one clicked, then asks.
    await page.keyboard.down('Shift');
    await page.mouse.click(...Object.values(await cellPoint(page, 2, 6)));
    await page.keyboard.up('Shift');
    await answerDialog(page, 'Do you want to add here an item?', 'OK');
    assert.equal(await eventText('create'), 'create -1: 2/4-7 -> 2/4-7');

    // A double click on an empty cell asks for that cell.
    await page.mouse.dblclick(...Object.values(await cellPoint(page, 5, 14)));
    await answerDialog(page, 'Do you want to add here an item?', 'OK');
    assert.equal(await eventText('create -1: 5'), 'create -1: 5/14-15 -> 5/14-15');
  });

  test('a double click on an item opens it', async () => {
    // "Planning", a movable item: the press must not keep the clicks from reaching it.
    await item(2).dblclick();
    assert.equal(await eventText('edit'), 'edit 2');
    assert.equal(await page.locator('#Planner1 .q-sel').getAttribute('data-i'), '2');
    assert.deepEqual(await cellsOf(2), [3, 10, 12]);
  });

  test('a drag moves an item across columns with one event that sends back only that item', async () => {
    const posts = [];
    page.on('request', (r) => { if (r.url().endsWith('/event')) posts.push(r); });
    const answers = [];
    page.on('response', async (r) => { if (r.url().endsWith('/event')) answers.push(await r.json()); });
    // "Planning" sits in column 3, rows 10 to 12; grab its body and drop it two columns right, six rows up.
    await drag(page, await cellPoint(page, 3, 11), await cellPoint(page, 5, 5));
    assert.equal(await eventText('move'), 'move 2: 3/10-12 -> 5/4-6');
    assert.deepEqual(await cellsOf(2), [5, 4, 6]);
    assert.equal(posts.length, 1);
    assert.deepEqual(answers[0].updates.map((u) => u.id), ['lblEvent', 'Planner1-i2']);
    assert.equal(answers[0].page, undefined);
  });

  test('a refused move shows why and puts the item back', async () => {
    await drag(page, await cellPoint(page, 3, 11), await cellPoint(page, 6, 11));
    await answerDialog(page, 'Saturday is closed.');
    await page.waitForFunction(() => document.getElementById('Planner1-i2').style.getPropertyValue('--c') === '3');
    assert.deepEqual(await cellsOf(2), [3, 10, 12]);
  });

  test('a drop outside the grid is refused in the browser', async () => {
    const from = await cellPoint(page, 3, 11);
    await drag(page, from, { x: from.x, y: 5 });
    await answerDialog(page, 'An item cannot be dropped outside the planner.');
    assert.deepEqual(await cellsOf(2), [3, 10, 12]);
    assert.equal(await page.locator('#lblEvent').textContent(), 'none');
  });

  test('dragging the lower edge resizes', async () => {
    // "Budget": column 1, rows 2 to 4; its lower edge is just above the end of row 3.
    const box = await item(0).boundingBox();
    const edge = { x: box.x + box.width / 2, y: box.y + box.height - 3 };
    const below = await cellPoint(page, 1, 5);
    await drag(page, edge, { x: edge.x, y: below.y });
    assert.equal(await eventText('size'), 'size 0: 1/2-4 -> 1/2-6');
    assert.deepEqual(await cellsOf(0), [1, 2, 6]);
  });

  test('the delete control removes an item', async () => {
    await item(3).hover();
    const control = item(3).locator('.q-pi-del');
    assert.equal(await control.getAttribute('title'), 'Delete item');
    await control.click();
    assert.equal(await eventText('delete'), 'delete 3: 4/0-2 -> 4/0-2');
    await item(3).waitFor({ state: 'detached' });
  });

  test('keyboard: arrows select, Enter edits, Delete deletes; the selection reaches the server', async () => {
    await page.locator('#Planner1').focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('#Planner1 .q-sel').getAttribute('data-i'), '0');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('#Planner1 .q-sel').getAttribute('data-i'), '1');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#Planner1 .q-sel').getAttribute('data-i'), '2');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    assert.equal(await eventText('edit'), 'edit 1');
    await page.locator('#btnEdit').click();
    assert.equal(await eventText('selected'), 'selected 1');
    await page.locator('#Planner1').focus();
    await page.keyboard.press('Delete');
    assert.equal(await eventText('delete'), 'delete 1: 1/3-6 -> 1/3-6');
    await item(1).waitFor({ state: 'detached' });
  });
});

describe('planner with 15,000 items', () => {
  let big;
  before(async () => { big = await startDemoServer({ program: 'web_planner_demo_server', args: ['--month-items', '15000'] }); });
  after(async () => { await big?.stop(); });

  test('a month of 15,000 items becomes usable and lists every item', async () => {
    const bigPage = await context.newPage();
    await bigPage.goto(big.url, { waitUntil: 'commit' });
    // Selecting an item needs the page drawn and the planner's behaviour attached.
    const figures = await bigPage.evaluate(async () => {
      const ready = () => new Promise((resolve) => {
        const attempt = () => {
          const shown = document.readyState === 'loading' ? [] : document.querySelectorAll('#Planner1 .q-pbody > .q-pi');
          const target = shown[shown.length - 1];
          if (target) {
            const box = target.getBoundingClientRect();
            target.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, pointerId: 1, pointerType: 'mouse',
              button: 0, clientX: box.left + 1, clientY: box.top + 1 }));
            document.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerId: 1, pointerType: 'mouse' }));
            if (target.classList.contains('q-sel')) {
              requestAnimationFrame(() => resolve(performance.now()));
              return;
            }
          }
          setTimeout(attempt, 10);
        };
        attempt();
      });
      const usable = await ready();
      const nav = performance.getEntriesByType('navigation')[0];
      return { firstByte: nav.responseStart, lastByte: nav.responseEnd, usable, bytes: nav.transferSize };
    });
    const afterResponse = figures.usable - figures.lastByte;
    console.log(`15,000-item month: ${Math.round(figures.bytes / 1024)} KB, response ${Math.round(figures.lastByte - figures.firstByte)} ms, usable ${Math.round(afterResponse)} ms after the response`);
    // A measurement, reported for the record; timing under a shared CI machine is no pass/fail.

    // Each crowded day shows its first lanes and a "+N" control listing the others.
    const more = bigPage.locator('#Planner1 .q-pmore').first();
    const count = Number((await more.textContent()).slice(1));
    const lanes = await bigPage.locator('#Planner1 .q-pbody > .q-pi').count();
    const counted = await bigPage.locator('#Planner1 .q-pmore').evaluateAll((all) => all.reduce((sum, m) => sum + Number(m.textContent.slice(1)), 0));
    assert.equal(lanes + counted, 15000);
    await more.click();
    // The list's items come from the server on first opening: wait for them before counting.
    await bigPage.locator('.q-plist > .q-pi').first().waitFor();
    assert.equal(await bigPage.locator('.q-plist > .q-pi').count(), count);
    await bigPage.keyboard.press('Escape');
    await bigPage.locator('.q-plist').waitFor({ state: 'detached' });

    // By keyboard: Tab from the grid reaches the first day's "+N", named for what it lists;
    // Enter opens the list with its first item chosen, arrows choose, Escape goes back.
    await bigPage.locator('#Planner1').focus();
    await bigPage.keyboard.press('Tab');
    const focused = bigPage.locator('#Planner1 .q-pmore:focus');
    await focused.waitFor();
    assert.equal(await focused.getAttribute('aria-label'), `${count} more items on day 1`);
    const listed = bigPage.getByRole('button', { name: `${count} more items on day 1`, exact: true });
    assert.equal(await listed.count(), 1);
    await bigPage.keyboard.press('Enter');
    const list = bigPage.getByRole('listbox', { name: `${count} more items on day 1`, exact: true });
    await list.locator('.q-pi.q-sel').waitFor();
    const chosen = () => list.locator('.q-pi.q-sel').getAttribute('data-i');
    const firstChosen = await chosen();
    await bigPage.keyboard.press('ArrowDown');
    assert.notEqual(await chosen(), firstChosen);
    await bigPage.keyboard.press('Escape');
    await list.waitFor({ state: 'detached' });
    await focused.waitFor();
    await bigPage.close();
  });
});
