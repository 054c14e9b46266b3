// The schedule as a person sees it on a phone (390×844) and a laptop (1366×768), in both
// themes, on the real server: captions whole, columns wide enough and scrolling sideways
// inside the grid, items within the rows and columns of their times, words wrapped whole, the
// line at the current time in today's columns, a dark grid in the dark theme, and the tool
// buttons' names. The browser's clock is fixed at 10:17 on the servers' today (a Wednesday).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { fromMenu } from './support/menus.mjs';
import { logIn } from './support/session.mjs';
import { labelRow, plannerItem } from './support/planner_grid.mjs';
import { TODAY } from './support/dates.mjs';

// Six resources: 42 day columns, more than a laptop's width holds at a readable size.
const RESOURCES = ['Board Room', 'Training Room B', 'Studio', 'Library', 'Lab 2', 'Quiet Room'];
const NOW = new Date(`${TODAY}T10:17:00`);
const DAY_NAMES = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const PHONE = { width: 390, height: 844 };
const LAPTOP = { width: 1366, height: 768 };

let server;
let browser;

before(async () => {
  server = await startQuorval({ settings: { Locale: { TwentyFourHourClock: '1' } } });
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
    INSERT INTO Resources (Resource, Category, Active, Capacity) VALUES ${RESOURCES.map(() => "(?, 'Rooms', TRUE, 10)").join(', ')};`,
  RESOURCES);
  const booking = (date, from, to, resource, topic, contact) => [date, `${date} ${from}:00`, `${date} ${to}:00`, date, resource, topic, contact];
  const bookings = [
    booking(TODAY, '09:00', '10:30', 'Board Room', 'Quarterly planning review', 'Alice Martin'),
    booking(TODAY, '13:00', '15:00', 'Board Room', 'Interviews for the engineering team', 'Bob'),
    booking(TODAY, '09:30', '11:00', 'Training Room B', 'Onboarding', 'Dan'),
  ];
  server.sql(bookings.map(() => `INSERT INTO Bookings (StartDate, StartTime, EndTime, EndDate, Freq, Resource, Description,
    Contact, LoginID, Notes, Status, Color, Attendance) VALUES (?, ?, ?, ?, 's', ?, ?, ?, 'Administrator', '', 'P', 0, 0);`).join('\n'),
  bookings.flat());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The schedule of Board Room in `view` ('N' day, or a View menu entry) at `viewport`.
async function schedule(viewport, view = 'N', colorScheme = 'light') {
  const context = await browser.newContext({ viewport, colorScheme, hasTouch: viewport.width < 500 });
  const page = await context.newPage();
  await page.clock.install({ time: NOW });
  await page.goto(server.url);
  await logIn(page, 'Administrator', 'tulip');
  if (view === 'Week at a Glance') {
    // Its shortcut: the layout is what is tested here, and the View menu's entry has been
    // seen not to settle for a click on the phone's screen now and then.
    await page.keyboard.press('Alt+w');
    await page.locator('#Planner1[data-cols="7"]').waitFor();
  } else if (view !== 'N') {
    await fromMenu(page, 'View', view);
    await page.locator('#Planner1 .q-ph-group, #Planner1 .q-ph[data-col="6"]').first().waitFor();
  }
  await page.locator('#Planner1 .q-pnow').first().waitFor({ state: 'attached' });
  return page;
}

// Every header caption: its text, whether it fits its box, its width, and whether a line of
// it starts inside a word.
function readHeaders(page) {
  return page.locator('#Planner1 > .q-ph:not(.q-ph-corner)').evaluateAll((headers) => headers.map((el) => {
    const text = el.textContent.trim();
    return { text, group: el.classList.contains('q-ph-group'), width: el.getBoundingClientRect().width,
      fits: el.scrollWidth <= el.clientWidth && el.scrollHeight <= el.clientHeight };
  }));
}

// The places in an element's own text where the browser started a new line inside a word.
function brokenWords(locator) {
  return locator.evaluateAll((els) => els.flatMap((el) => {
    const broken = [];
    for (const node of el.childNodes) {
      if (node.nodeType !== Node.TEXT_NODE) continue;
      const range = document.createRange();
      let lastTop = null;
      for (let i = 0; i < node.length; i++) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const rect = range.getClientRects()[0];
        if (!rect || /\s/.test(node.data[i])) continue;
        if (lastTop !== null && rect.top > lastTop + 2 && i > 0 && !/[\s\-–]/.test(node.data[i - 1])) broken.push(node.data.slice(Math.max(0, i - 6), i + 6));
        lastTop = rect.top;
      }
    }
    return broken;
  }));
}

describe('on a phone', () => {
  for (const view of ['N', 'Week at a Glance']) {
    test(`${view === 'N' ? 'the day' : 'the week'}: captions whole, columns wide, the grid scrolls sideways, items under their labels`, async () => {
      const page = await schedule(PHONE, view);
      const headers = await readHeaders(page);
      assert.equal(headers.length, view === 'N' ? 1 : 7);
      for (const header of headers) {
        assert.ok(header.fits, `caption "${header.text}" fits its header`);
        assert.ok(header.width >= 70, `column "${header.text}" is ${header.width}px wide`);
      }
      const planner = page.locator('#Planner1');
      const sizes = await planner.evaluate((el) => ({ scroll: el.scrollWidth, client: el.clientWidth,
        page: document.documentElement.scrollWidth }));
      assert.ok(sizes.page <= PHONE.width, `the page itself does not scroll sideways (${sizes.page}px)`);
      if (view !== 'N') assert.ok(sizes.scroll > sizes.client, 'the week scrolls sideways inside the grid');

      // Wednesday's item, scrolled into sight, lies under Wednesday's caption and between the
      // labels of its times.
      const item = plannerItem(page, 'Interviews for the engineering team');
      await item.scrollIntoViewIfNeeded();
      const box = await item.boundingBox();
      const caption = await page.locator('#Planner1 > .q-ph:not(.q-ph-corner)', { hasText: 'Wed - 14' }).boundingBox();
      assert.ok(box.x >= caption.x - 1 && box.x + box.width <= caption.x + caption.width + 1, 'the item stands under its day');
      assert.ok(box.x >= (await page.locator('#Planner1 .q-pside').boundingBox()).x + 1, 'and is not hidden under the side bar');
      const [from, to] = [await labelRow(page, '13:00'), await labelRow(page, '15:00')];
      assert.ok(Math.abs(box.y - from.top) <= 1.5 && Math.abs(box.y + box.height - to.top) <= 1.5, 'and runs from 13:00 to 15:00');
      // Title, time and who booked; words wrapped whole.
      assert.equal(await item.getAttribute('data-when'), '13:00 – 15:00');
      assert.deepEqual(await brokenWords(page.locator('#Planner1 .q-pbody > .q-pi')), []);
      await page.context().close();
    });
  }

  test('a touch drag still moves an item to another time', async () => {
    const page = await schedule(PHONE);
    const item = plannerItem(page, 'Interviews for the engineering team');
    await item.scrollIntoViewIfNeeded();
    const box = await item.boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + 40;
    const row = (await labelRow(page, '13:30')).top - (await labelRow(page, '13:00')).top;
    const touch = (type, dy) => page.locator('#Planner1').dispatchEvent(type, { pointerType: 'touch', pointerId: 7, isPrimary: true,
      clientX: x, clientY: y + dy, button: 0, buttons: type === 'pointerup' ? 0 : 1, bubbles: true });
    await item.dispatchEvent('pointerdown', { pointerType: 'touch', pointerId: 7, isPrimary: true, clientX: x, clientY: y, button: 0, buttons: 1, bubbles: true });
    for (const step of [10, 2 * row, 4 * row]) await touch('pointermove', step);
    await touch('pointerup', 4 * row);
    const target = (await labelRow(page, '15:00')).top;
    await page.waitForFunction(([cap, top]) => {
      const el = document.querySelector(`#Planner1 .q-pbody > .q-pi[data-cap="${cap}"]`);
      return el && Math.abs(el.getBoundingClientRect().top - top) <= 1.5;
    }, ['Interviews for the engineering team', target]);
    await page.context().close();
  });
});

test('on a laptop, the week of all resources names each resource and each day in full', async () => {
  const page = await schedule(LAPTOP, 'Resources this Week');
  const headers = await readHeaders(page);
  assert.deepEqual(headers.filter((h) => h.group).map((h) => h.text), RESOURCES.toSorted());
  const days = headers.filter((h) => !h.group);
  assert.deepEqual(days.map((h) => h.text), RESOURCES.flatMap(() => ['11', '12', '13', '14', '15', '16', '17']
    .map((d, i) => `${DAY_NAMES[i]} - ${d}`)));
  for (const header of headers) assert.ok(header.fits, `caption "${header.text}" fits its header`);
  // Each day caption is drawn on one or two lines, never cut: a line starts only after a blank.
  assert.deepEqual(await brokenWords(page.locator('#Planner1 > .q-ph')), []);
  const sizes = await page.locator('#Planner1').evaluate((el) => ({ scroll: el.scrollWidth, client: el.clientWidth }));
  assert.ok(sizes.scroll > sizes.client, 'the weeks scroll sideways inside the grid');
  await page.context().close();
});

describe('the line at the current time', () => {
  for (const [viewport, view, lines] of [[LAPTOP, 'N', 1], [PHONE, 'Week at a Glance', 1], [LAPTOP, 'Resources this Week', RESOURCES.length]]) {
    test(`${view} at ${viewport.width}px: in today's ${lines} column(s), between 10:00 and 10:30, not in the pointer's way`, async () => {
      const page = await schedule(viewport, view);
      const line = page.locator('#Planner1 .q-pnow');
      assert.equal(await line.count(), lines);
      const [ten, half] = [await labelRow(page, '10:00'), await labelRow(page, '10:30')];
      for (let i = 0; i < lines; i++) {
        const box = await line.nth(i).boundingBox();
        const expected = ten.top + (half.top - ten.top) * (17 / 30);
        assert.ok(Math.abs(box.y + box.height / 2 - expected) <= 1.5, `line ${i} at ${box.y}, expected ${expected}`);
        const column = await line.nth(i).evaluate((el) => el.style.getPropertyValue('--c'));
        assert.equal(await page.locator(`#Planner1 > .q-ph[data-col="${column}"]`).textContent(), 'Wed - 14');
        assert.equal(await line.nth(i).evaluate((el) => getComputedStyle(el).pointerEvents), 'none');
      }
      // Five minutes later the line has moved on by five minutes' share of a row (a minute's
      // share is about a pixel, too little to tell from the time the page took to load).
      const before = (await line.first().boundingBox()).y;
      const perMinute = (half.top - ten.top) / 30;
      await page.clock.runFor(5 * 60_000);
      await page.waitForFunction(([y, step]) => document.querySelector('#Planner1 .q-pnow').getBoundingClientRect().y > y + 3.5 * step,
        [before, perMinute]);
      await page.context().close();
    });
  }
});

test('in the dark theme the grid is dark, its text readable, and the tool pictures are not white tiles', async () => {
  const page = await schedule(LAPTOP, 'N', 'dark');
  const colours = await page.evaluate(() => {
    const rgb = (css) => css.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = (css) => {
      const [r, g, b] = rgb(css).map((v) => { const c = v / 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => { const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    const side = style('#Planner1 .q-pside');
    const header = style('#Planner1 > .q-ph:not(.q-ph-corner)');
    const icon = document.querySelector('#btnAdd img');
    return { grid: luminance(style('#Planner1 .q-pbody').backgroundColor), sideText: contrast(side.color, side.backgroundColor),
      headerText: contrast(header.color, header.backgroundColor), icon: getComputedStyle(icon).filter };
  });
  assert.ok(colours.grid < 0.05, `the grid is dark (luminance ${colours.grid})`);
  assert.ok(colours.sideText >= 4.5, `time labels contrast ${colours.sideText}`);
  assert.ok(colours.headerText >= 4.5, `captions contrast ${colours.headerText}`);
  assert.match(colours.icon, /invert/);
  await page.context().close();
});

test('tool buttons show their names on a laptop and keep names and tooltips as pictures on a phone', async () => {
  for (const [viewport, labelled] of [[LAPTOP, true], [PHONE, false]]) {
    const page = await schedule(viewport);
    const add = page.getByRole('button', { name: 'Add Booking', exact: true });
    assert.equal(await add.getAttribute('title'), 'Add Booking');
    const shown = await add.evaluate((el) => getComputedStyle(el, '::after').content);
    assert.equal(shown === '"Add Booking"', labelled, `label shown at ${viewport.width}px: ${shown}`);
    await page.context().close();
  }
});
