// Booking through the editor as a person would, on the real server in headless Chromium:
// one-time and recurring bookings seen on their dates in the schedule, two resources at once
// with one too small, the three selectors, one occurrence versus the whole series for edit
// and delete, the search with Find Next, and a user's request that waits for approval and
// is announced by mail.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { addDays, formatDate, iso, nthWeekday, pad, todayUtc } from './support/dates.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { logIn, logOut } from './support/session.mjs';
import { setSettings } from './support/settings.mjs';
import { startSmtpSink } from './support/smtp_sink.mjs';
import { until } from './support/waiting.mjs';

let server;
let browser;
let sink;
let page;
let dateFormat;

before(async () => {
  server = await startQuorval();
  sink = await startSmtpSink();
  // A new home gets the served files (the selector template among them) from the program.
  assert.ok(existsSync(path.join(server.home, 'Files', 'Selector.html')));
  setSettings(server.home, {
    Options: { RequireBookingApproval: '1' },
    MailOptions: { HostAddress: '127.0.0.1', SMTPPort: String(sink.port), DefaultFromEMailAddress: 'quorval@example.com' },
  });
  const odd = 'A&B <"Q"> Äx\'';
  const topics = ['Once', 'Daily', 'Weekdays', 'Fortnightly', 'ByDate', 'ByWeekday', 'Pair', 'Request'];
  server.sql(`INSERT INTO Resources (Resource, Capacity, Category, DefaultContact, DefaultTopic, EmailContacts, Active)
                VALUES ('Room 1', 20, 'Rooms', 'Ann Lee', '', 'rooms@example.com', TRUE);
              INSERT INTO Resources (Resource, Capacity, Category, Active)
                VALUES ('Room 2', 5, 'Rooms', TRUE), (?, 10, 'Rooms', TRUE), ('Projector', 0, 'Equipment', TRUE);
              INSERT INTO Contacts (Name, EMail) VALUES ('Ann Lee', 'ann@example.com'), ('Bob Stone', 'bob@example.com');
              INSERT INTO Topics (Topic, Duration) VALUES ${topics.map(() => '(?, 0)').join(', ')};
              INSERT INTO Status (Status, Description) VALUES ('P', 'Approved'), ('Q', 'Requested');
              INSERT INTO Security (LoginID, Password, Level) VALUES ('ursula', 'pw 1', 'U');`, [odd, ...topics]);
  browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  page = await context.newPage();
  await page.goto(server.url);
  await logIn(page, 'Administrator', 'tulip');
  await chooseResource('Room 1');
  dateFormat = await editorDateFormat();
});

after(async () => {
  await browser?.close();
  sink?.stop();
  if (server) {
    const { code } = await server.stop();
    assert.equal(code, 0, 'the server stops cleanly');
  }
});

// ---- dates ------------------------------------------------------------------------------------

const text = (date) => formatDate(date, dateFormat);

// Every booking is made a few weeks ahead, starting on a Monday.
function baseMonday() {
  let day = addDays(todayUtc(), 21);
  while (day.getUTCDay() !== 1) day = addDays(day, 1);
  return day;
}

// ---- acting on pages ------------------------------------------------------------------------

const serial = () => page.evaluate(() => document.getElementById('q-page').dataset.serial);

// Runs `action` and waits until the server has sent a new page; a message shown instead
// fails the test with its text.
async function andNewPage(action) {
  const before = await serial();
  await action();
  const message = await Promise.race([
    page.waitForFunction((old) => document.getElementById('q-page').dataset.serial !== old, before).then(() => null),
    page.locator('dialog#alert').waitFor({ state: 'visible' }).then(() => page.locator('#alert-text').textContent()),
  ]);
  assert.equal(message, null, 'a message instead of the next page');
}

async function chooseResource(resource) {
  if ((await page.locator('#cboResource option:checked').textContent()) === resource) return;
  await andNewPage(() => page.locator('#cboResource').selectOption({ label: resource }));
}

async function editorDateFormat() {
  await andNewPage(() => page.locator('#btnAdd').click());
  const format = await page.locator('#DateEdit1').getAttribute('data-format');
  await andNewPage(() => page.locator('#bitbtnCancel').click());
  return format;
}

// The schedule of one day (the day view of the chosen resource).
async function showDay(date) {
  await page.locator('#DateEdit1').fill(text(date));
  await andNewPage(() => page.locator('#btnRefresh').click());
}

// Caption and text of each item of the planner (the caption bar holds the first line).
async function itemTexts(selector = '#Planner1 .q-pi') {
  return page.locator(selector).evaluateAll((items) => items.map((i) => `${i.dataset.cap ?? ''}\n${i.textContent}`));
}

// The caption and text of each of the day's items that mention `part`.
async function itemsOn(date, part) {
  await showDay(date);
  return (await itemTexts()).filter((t) => t.includes(part));
}

// The entry of a time list for h:mm, in the 24-hour or the AM/PM form.
async function chooseTime(id, hour, minute) {
  const labels = await page.locator(`#${id} option`).allTextContents();
  const h12 = hour % 12 === 0 ? 12 : hour % 12;
  const half = hour < 12 ? 'A' : 'P';
  const label = labels.find((l) => new RegExp(`^0?${hour}:${pad(minute, 2)}$`).test(l.trim())) ??
    labels.find((l) => new RegExp(`^0?${h12}:${pad(minute, 2)}\\s*${half}`, 'i').test(l.trim()));
  assert.ok(label, `no entry for ${hour}:${minute} in ${id}`);
  await page.locator(`#${id}`).selectOption({ label });
}

// Opens the editor from the Add button and fills the common fields.
async function newBooking({ resource = 'Room 1', date, from, to, topic, notes = '', attendance = '' }) {
  await andNewPage(() => page.locator('#btnAdd').click());
  await page.locator('#cboResource').fill(resource);
  await page.locator('#DateEdit1 input.q-edit').fill(text(date));
  await chooseTime('cboFrom', ...from);
  await chooseTime('cboTo', ...to);
  await page.locator('#cboTopic').selectOption({ label: topic });
  await page.locator('#edtNotes').fill(notes);
  await page.locator('#edtAttendance').fill(attendance);
}

async function chooseFrequency(label) {
  await page.locator('#rgFrequency').getByLabel(label, { exact: true }).check();
  if (label !== 'One Time') await page.locator('#rgnFrequency').waitFor({ state: 'visible' });
}

async function save() {
  await andNewPage(() => page.locator('#bitbtnOK').click());
  await page.locator('#Planner1').waitFor();
}

async function selectItem(part) {
  const index = (await itemTexts()).findIndex((t) => t.includes(part));
  assert.ok(index >= 0, `no item shows ${part}`);
  await page.locator('#Planner1 .q-pi').nth(index).click();
  await page.locator('#Planner1 .q-pi.q-sel').waitFor();
}

// Clicks a button that closes its own window; the window may be gone before the click
// has finished.
async function closingClick(popup, selector) {
  await popup.locator(selector).click().catch((error) => { if (!popup.isClosed()) throw error; });
}

async function bookingsMenu(entry) {
  await page.getByRole('menuitem', { name: 'Bookings' }).click();
  await page.getByRole('menuitem', { name: entry, exact: true }).click();
}

// ---- the tests --------------------------------------------------------------------------------

const base = baseMonday();

test('one-time and recurring bookings appear on their dates', async () => {
  await newBooking({ date: base, from: [8, 0], to: [9, 0], topic: 'Once' });
  await save();
  assert.equal((await itemsOn(base, 'Once')).length, 1);
  assert.equal((await itemsOn(addDays(base, 1), 'Once')).length, 0);

  await newBooking({ date: base, from: [9, 0], to: [10, 0], topic: 'Daily' });
  await chooseFrequency('Daily');
  await page.locator('#RadioButton2 input').check();
  await page.locator('#dedtUntill input.q-edit').fill(text(addDays(base, 2)));
  await save();
  for (const [offset, count] of [[0, 1], [1, 1], [2, 1], [3, 0]]) {
    assert.equal((await itemsOn(addDays(base, offset), 'Daily')).length, count, `daily on day ${offset}`);
  }

  const friday = addDays(base, 4);
  await newBooking({ date: friday, from: [10, 0], to: [11, 0], topic: 'Weekdays' });
  await chooseFrequency('Daily');
  await page.locator('#RadioButton1 input').check();
  await page.locator('#dedtUntill input.q-edit').fill(text(addDays(base, 8)));
  await save();
  for (const [offset, count] of [[4, 1], [5, 0], [6, 0], [7, 1], [8, 1]]) {
    assert.equal((await itemsOn(addDays(base, offset), 'Weekdays')).length, count, `weekdays on day ${offset}`);
  }

  await showDay(base);
  await newBooking({ date: base, from: [11, 0], to: [12, 0], topic: 'Fortnightly' });
  await chooseFrequency('Weekly');
  await page.locator('#edtR1C1').fill('2');
  assert.ok(await page.locator('#chkMo input').isChecked(), "the schedule day's weekday starts ticked");
  await page.locator('#chkWe input').check();
  await page.locator('#chkFr input').check();
  await page.locator('#dedtUntill input.q-edit').fill(text(addDays(base, 20)));
  await save();
  for (const [offset, count] of [[0, 1], [2, 1], [4, 1], [1, 0], [7, 0], [9, 0], [14, 1], [16, 1], [18, 1]]) {
    assert.equal((await itemsOn(addDays(base, offset), 'Fortnightly')).length, count, `fortnightly on day ${offset}`);
  }

  const nextMonth = new Date(Date.UTC(base.getUTCFullYear(), base.getUTCMonth() + 1, Math.min(base.getUTCDate(), 28)));
  const byDateStart = new Date(Date.UTC(base.getUTCFullYear(), base.getUTCMonth(), Math.min(base.getUTCDate(), 28)));
  await newBooking({ date: byDateStart, from: [12, 0], to: [13, 0], topic: 'ByDate' });
  await chooseFrequency('Monthly');
  await page.locator('#RadioButton1 input').check();
  await page.locator('#dedtUntill input.q-edit').fill(text(addDays(nextMonth, 40)));
  await save();
  for (const [date, count] of [[byDateStart, 1], [nextMonth, 1], [addDays(nextMonth, 1), 0], [addDays(nextMonth, -7), 0]]) {
    assert.equal((await itemsOn(date, 'ByDate')).length, count, `by date on ${iso(date)}`);
  }

  const secondTuesday = nthWeekday(base.getUTCFullYear(), base.getUTCMonth() + 1, 2, 2);
  const following = nthWeekday(secondTuesday.getUTCFullYear(), secondTuesday.getUTCMonth() + 1, 2, 2);
  await newBooking({ date: secondTuesday, from: [13, 0], to: [14, 0], topic: 'ByWeekday' });
  await chooseFrequency('Monthly');
  await page.locator('#RadioButton2 input').check();
  await page.locator('#cbo1').selectOption({ label: 'second' });
  assert.equal(await page.locator('#edtR2C2').inputValue(), 'Tuesday');
  await page.locator('#dedtUntill input.q-edit').fill(text(addDays(following, 3)));
  await save();
  for (const [date, count] of [[secondTuesday, 1], [following, 1], [addDays(following, -7), 0], [addDays(following, 7), 0]]) {
    assert.equal((await itemsOn(date, 'ByWeekday')).length, count, `by weekday on ${iso(date)}`);
  }
});

test('two resources at once: the one too small is refused with its reason, the other is saved', async () => {
  const day = addDays(base, 1);
  await newBooking({ resource: 'Room 1;Room 2', date: day, from: [15, 0], to: [16, 0], topic: 'Pair', attendance: '10' });
  await page.locator('#bitbtnOK').click();
  await expectAlert(page, 'Resource cannot be booked because Room 2 can only accomodate a maximum of 5 people.');
  await page.locator('#Planner1').waitFor();
  assert.equal((await itemsOn(day, 'Pair')).length, 1);
  await chooseResource('Room 2');
  assert.equal((await itemsOn(day, 'Pair')).length, 0);
  await chooseResource('Room 1');
});

test('each selector fills its field, names with quotes, "<", "&" and accents unchanged', async () => {
  const odd = 'A&B <"Q"> Äx\'';
  await andNewPage(() => page.locator('#btnAdd').click());
  const choose = async (button, field, labels) => {
    const [popup] = await Promise.all([page.waitForEvent('popup'), page.locator(`#${button}`).click()]);
    await popup.locator('#ListBox1').waitFor();
    await popup.locator('#ListBox1').selectOption(labels.map((label) => ({ label })));
    await Promise.all([popup.waitForEvent('close'), closingClick(popup, '#btnSelect')]);
    return page.locator(`#${field}`).inputValue();
  };
  assert.equal(await choose('btnResourceSelector', 'cboResource', [odd]), odd);
  assert.equal(await choose('btnResourceSelector', 'cboResource', ['Room 1', 'Room 2']), 'Room 1;Room 2');
  assert.equal(await choose('btnAttendeeSelector', 'edtAttendees', ['ann@example.com', 'bob@example.com']),
    'ann@example.com,bob@example.com');
  assert.equal(await choose('btnEquipSelector', 'edtEquipment', ['Projector']), 'Projector');
  // The field's entries come back chosen when the selector opens again.
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.locator('#btnResourceSelector').click()]);
  await popup.locator('#ListBox1').waitFor();
  assert.deepEqual(await popup.locator('#ListBox1 option:checked').allTextContents(), ['Room 1', 'Room 2']);
  await Promise.all([popup.waitForEvent('close'), closingClick(popup, '#btnClose')]);
  await andNewPage(() => page.locator('#bitbtnCancel').click());
});

test('edit one occurrence, then the whole series; delete one occurrence, then the whole series', async () => {
  const series = 'Daily';
  await showDay(addDays(base, 1));
  await selectItem(series);
  await andNewPage(() => page.locator('#btnEdit').click());
  assert.equal(await page.title(), 'Edit Recurring Event');
  await page.getByLabel('Edit this booking only.').check();
  await andNewPage(() => page.locator('#bitbtnOK').click());
  assert.equal(await page.locator('#DateEdit1 input.q-edit').inputValue(), text(addDays(base, 1)));
  await page.locator('#edtNotes').fill('moved');
  await chooseTime('cboFrom', 14, 0);
  await chooseTime('cboTo', 15, 0);
  await save();
  assert.deepEqual((await itemsOn(addDays(base, 1), series)).map((t) => t.includes('moved')), [true]);
  assert.equal((await itemsOn(base, 'moved')).length, 0);

  await showDay(base);
  await selectItem(series);
  await andNewPage(() => page.locator('#btnEdit').click());
  await page.getByLabel('Edit the entire recurring event.').check();
  await andNewPage(() => page.locator('#bitbtnOK').click());
  assert.equal(await page.locator('#rgFrequency input:checked').evaluate((i) => i.nextElementSibling.textContent), 'Daily');
  await page.locator('#edtNotes').fill('series');
  await save();
  for (const [offset, note] of [[0, 'series'], [1, 'moved'], [2, 'series']]) {
    const items = await itemsOn(addDays(base, offset), series);
    assert.equal(items.length, 1, `one item on day ${offset}`);
    assert.ok(items[0].includes(note), `day ${offset} shows ${note}`);
  }

  await showDay(addDays(base, 2));
  await selectItem('series');
  await bookingsMenu('Delete Booking');
  await page.getByLabel('Delete this booking only.').waitFor();
  assert.equal(await page.title(), 'Delete Recurring Event');
  await page.getByLabel('Delete this booking only.').check();
  await andNewPage(() => page.locator('#bitbtnOK').click());
  assert.equal((await itemsOn(addDays(base, 2), 'series')).length, 0);
  assert.equal((await itemsOn(base, 'series')).length, 1);

  await selectItem('series');
  await bookingsMenu('Delete Booking');
  await page.getByLabel('Delete the entire recurring event.').check();
  await andNewPage(() => page.locator('#bitbtnOK').click());
  assert.equal((await itemsOn(base, 'series')).length, 0);
  assert.equal((await itemsOn(addDays(base, 1), 'moved')).length, 1, 'the detached occurrence stays');
});

test('search by topic and by contact, then Find Next (F3) lands on each match', async () => {
  const search = async (fields) => {
    await andNewPage(() => page.locator('#btnFind').click());
    assert.equal(await page.title(), 'Find Existing Booking');
    await page.locator('#cboRoom').selectOption({ label: 'Room 1' });
    await page.locator('#dteFrom input.q-edit').fill(text(base));
    await page.locator('#dteTo input.q-edit').fill(text(addDays(base, 20)));
    for (const [id, value] of Object.entries(fields)) await page.locator(`#${id}`).fill(value);
    await andNewPage(() => page.locator('#btnFind').click());
  };
  // The date and the selected item the schedule shows now.
  const landed = async () => {
    await page.locator('#Planner1 .q-pi.q-sel').first().waitFor();
    return [await page.locator('#DateEdit1').inputValue(), (await itemTexts('#Planner1 .q-pi.q-sel')).join('\n')];
  };

  // F3 shows the next match: the schedule moves to another date.
  const findNext = async (previousDate) => {
    await page.keyboard.press('F3');
    await page.waitForFunction((old) => document.getElementById('DateEdit1').value !== old, previousDate);
  };

  await search({ edtTopic: 'fortnightly' });
  const expected = [0, 2, 4, 14, 16, 18].map((n) => text(addDays(base, n)));
  const seen = [];
  for (let i = 0; i < expected.length; i++) {
    if (i > 0) await findNext(seen[i - 1]);
    const [date, item] = await landed();
    assert.ok(item.includes('Fortnightly'), item);
    seen.push(date);
  }
  assert.deepEqual([...seen].sort(), [...expected].sort());
  await page.keyboard.press('F3');
  await expectAlert(page, 'Finished searching.');

  await search({ edtTopic: 'once', edtContact: 'ANN' });
  const [date, item] = await landed();
  assert.equal(date, text(base));
  assert.ok(item.includes('Once'), item);
  await page.keyboard.press('F3');
  await expectAlert(page, 'Finished searching.');
});

test('a plain user with approval on saves a request, and the request mail reaches the sink', async () => {
  await logOut(page, 'Administrator');
  await logIn(page, 'ursula', 'pw 1');
  await chooseResource('Room 1');
  const day = addDays(base, 3);
  await newBooking({ date: day, from: [16, 0], to: [17, 0], topic: 'Request' });
  assert.equal(await page.locator('#cedtBooker').getAttribute('readonly'), '');
  await save();
  assert.deepEqual(server.sql("SELECT Status, LoginID FROM Bookings WHERE Description = 'Request'"), [['Q', 'ursula']]);
  const mail = await until(() => sink.messages().find((m) => /rooms@example\.com/.test(m) && /Request/.test(m)),
    { seconds: 30, what: 'the request notice delivered to the resource contacts' });
  assert.match(mail, /requested/);
});
