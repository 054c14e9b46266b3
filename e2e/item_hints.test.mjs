// Who booked an item, as a person reads it on the schedule without opening the booking: the
// hint of an item under the pointer, and the name a screen reader gives the item chosen with
// the arrow keys, say its caption, its times and "Booked by: <login>" - while the item's own
// texts stay as the template makes them, and each login is sent once for the whole grid.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { logIn } from './support/session.mjs';
import { plannerItem } from './support/planner_grid.mjs';
import { TODAY } from './support/dates.mjs';

// Three bookings of two logins other than the one looking.
const BOOKINGS = [
  ['09:00', '10:00', 'Planning', 'sam'],
  ['11:00', '12:00', 'Review', 'sam'],
  ['13:00', '14:00', 'Training', 'Administrator'],
];

let server;
let browser;

before(async () => {
  server = await startQuorval({ settings: { Locale: { TwentyFourHourClock: '1' } } });
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
    INSERT INTO Resources (Resource, Category, Active, Capacity) VALUES ('Board Room', 'Rooms', TRUE, 10);
    INSERT INTO Security (LoginID, Password, Level) VALUES ('sam', 'Sam pass 1', 'S'), ('ursula', 'Ursula pass 1', 'U');`);
  server.sql(BOOKINGS.map(() => `INSERT INTO Bookings (StartDate, StartTime, EndTime, EndDate, Freq, Resource, Description,
    Contact, LoginID, Notes, Status, Color, Attendance) VALUES (?, ?, ?, ?, 's', 'Board Room', ?, 'Ann Lee', ?, '', 'P', 0, 0);`).join('\n'),
  BOOKINGS.flatMap(([from, to, topic, login]) => [TODAY, `${TODAY} ${from}:00`, `${TODAY} ${to}:00`, TODAY, topic, login]));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The accessible name the browser computes for the element `selector` names.
async function accessibleName(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { root } = await cdp.send('DOM.getDocument');
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    return nodes[0]?.name?.value ?? '';
  } finally {
    await cdp.detach();
  }
}

test('an item names its booker in its hint and to a screen reader, from a list of logins sent once', async () => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await logIn(page, 'ursula', 'Ursula pass 1');
  for (const [, , topic] of BOOKINGS) await plannerItem(page, topic).waitFor();

  const bodies = await page.locator('#Planner1 .q-pbody > .q-pi').allTextContents();
  for (const body of bodies) assert.doesNotMatch(body, /Booked by|sam|Administrator/, 'the item texts stay as the template makes them');
  const grid = await page.locator('#Planner1').evaluate((el) => el.outerHTML);
  assert.equal(grid.split('sam').length - 1, 1, 'a login is sent once for the grid, not once per item');

  // Pointed at: the hint.
  for (const [from, to, topic, login] of BOOKINGS) {
    await plannerItem(page, topic).hover();
    assert.equal(await plannerItem(page, topic).getAttribute('title'), `${topic}\n${from} – ${to}\nBooked by: ${login}`);
  }

  // Chosen with the keyboard: the grid keeps the focus and names the chosen item.
  await page.reload();
  await plannerItem(page, 'Planning').waitFor();
  await page.locator('#Planner1').focus();
  const chosen = [];
  for (let i = 0; i < BOOKINGS.length; i++) {
    await page.keyboard.press('ArrowDown');
    const id = await page.locator('#Planner1').getAttribute('aria-activedescendant');
    assert.ok(id, 'the grid names its chosen item');
    chosen.push((await accessibleName(page, `#${id}`)).replace(/\s+/g, ' '));
  }
  assert.deepEqual(chosen, BOOKINGS.map(([from, to, topic, login]) => `${topic} ${from} – ${to} Booked by: ${login}`));
  await context.close();
});
