// Hostile input on every page an administrator reaches from the schedule: quotes, markup,
// SQL fragments, LIKE wildcards, a very long text, right-to-left and emoji text, broken UTF-8,
// absurd numbers and impossible dates, typed into the controls and posted as raw event
// arguments. Nothing may answer 500 or an unhandled-error alert, no injected markup may reach
// the page, the tables stay, and texts are stored exactly as typed or refused with a message.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { DAY, formatDate, pad, todayUtc } from './support/dates.mjs';
import { entryName } from './support/menus.mjs';
import { logIn } from './support/session.mjs';

// ---- the hostile values -----------------------------------------------------------------------

const LONG = 'Lorem ipsum dolor '.repeat(556).slice(0, 9998) + '\u00e9!';  // 10,000 characters
const TEXTS = [
  `'"`, '<script>alert(1)</script>', '"><img src=x onerror=alert(1)>', '%_%', "'; DROP TABLE Bookings; --",
  "' OR '1'='1", LONG, '\u202eשלום مرحبا', '👩‍💻🎉 Zoë', '-1', '1e308', '99999999999999999999', '2/31/2024',
  '13/13/2024', '0/0/0',
];
// A representative few for the controls that do not get the whole set.
const SOME = [TEXTS[0], TEXTS[2], TEXTS[4], TEXTS[6], TEXTS[8], TEXTS[9], TEXTS[10], TEXTS[13]];
// Posted as a bare JSON number, beyond what a 64-bit integer holds.
const BIG = '@@BIG@@';
const INDEXES = [-1, 4294967296, BIG, 1e308, "1' OR '1'='1", null, true, [0], { 0: 1 }];
const FLAGS = ['yes', 1, null, '<script>alert(1)</script>'];
const LISTS = [[-1, 4294967296, BIG, 'x'], "'; DROP TABLE Bookings; --", { 0: 1 }];
const ARGS = [
  { item: '"><img src=x onerror=alert(1)>', row: -1, page: 4294967296, tab: BIG, column: 1e308, begin: -1,
    end: '13/13/2024', key: "' OR '1'='1", button: "'; DROP TABLE Bookings; --", id: -1, yes: 'true' },
  { item: 4294967296, row: 1e308, page: -1, tab: -1, column: 4294967296, begin: 4294967296, end: 4294967297,
    key: LONG, button: null, id: 4294967296 },
  { item: BIG, row: BIG, page: BIG, tab: 4294967296, column: -1, begin: BIG, end: -1, key: '%', button: 1e308, id: BIG },
];

// What an unhandled failure shows: the catch-all text, or a library's or database's own words.
const FAULT = /unexpected error|exception|std::|\bsto[il]l?\b|\bstod\b|basic_string|json|sqlite|postgres|\bSQL\b|syntax error|constraint|cannot write to table|no such (table|column)|relation "|value too long|invalid input syntax|out_of_range|invalid_argument|bad_alloc/i;

// ---- the server, the browser and what they report ---------------------------------------------

let server;
let browser;
let page;
let dateFormat;
const problems = [];
const injected = [];  // native dialogs, blocked inline scripts and script errors in any page

before(async () => {
  server = await startQuorval();
  server.sql("INSERT INTO Resources (Resource, Capacity, Category, Active) VALUES ('Room 1', 20, 'Rooms', TRUE)");
  server.sql("INSERT INTO Categories (Category, Description) VALUES ('Rooms', 'Meeting rooms')");
  server.sql("INSERT INTO Contacts (Name, EMail) VALUES ('Ann Lee', 'ann@example.com')");
  server.sql("INSERT INTO Topics (Topic, Duration) VALUES ('Plain', 0)");
  server.sql("INSERT INTO Status (Status, Description) VALUES ('P', 'Approved')");
  browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  page = await context.newPage();
  watch(page);
  // Report windows are not what this file checks; what they load is still watched.
  page.on('popup', (popup) => { watch(popup); popup.close().catch(() => {}); });
  await page.goto(server.url);
  await logInAsAdministrator();
  await chooseResource('Room 1');
  await andNewPage(() => page.locator('#btnAdd').click());
  dateFormat = await page.locator('#DateEdit1').getAttribute('data-format');
  await andNewPage(() => page.locator('#bitbtnCancel').click());
});

after(async () => {
  await browser?.close();
  if (server) {
    const { code } = await server.stop();
    assert.equal(code, 0, 'the server stops cleanly');
  }
});

function watch(p) {
  p.on('dialog', (dialog) => { injected.push(`native dialog: ${dialog.message()}`); dialog.dismiss().catch(() => {}); });
  p.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) injected.push(`blocked: ${message.text()}`);
  });
  p.on('pageerror', (error) => injected.push(`script error: ${error.message}`));
  p.on('response', (response) => {
    if (response.status() >= 500) problems.push(`${response.request().method()} ${response.url()} answered ${response.status()}`);
  });
}

// Elements the hostile markup would have made: an image with src "x", inline script, handlers.
async function checkDom(where) {
  const found = await page.evaluate(() => {
    const bad = [...document.querySelectorAll('img[src="x"], #q-page script, [onerror], [onload]')];
    return bad.map((el) => el.outerHTML.slice(0, 80));
  });
  for (const html of found) problems.push(`${where}: injected element ${html}`);
}

function checkAlerts(where, alerts = []) {
  for (const text of alerts) {
    if (FAULT.test(text)) problems.push(`${where}: alert "${text.slice(0, 200)}"`);
  }
}

function tablesStand() {
  for (const table of ['bookings', 'Resources', 'Security', 'Contacts', 'Topics', 'Status', 'Categories', 'Recur']) {
    server.sql(`SELECT COUNT(*) FROM ${table}`);
  }
}

// ---- dates ------------------------------------------------------------------------------------

const text = (date) => formatDate(date, dateFormat);
const base = new Date(todayUtc().getTime() + 14 * DAY);
const dayOf = (n) => new Date(base.getTime() + n * DAY);

// ---- acting as a person -----------------------------------------------------------------------

const serial = () => page.evaluate(() => document.getElementById('q-page').dataset.serial);

// Runs `action` and waits until the server has sent a new page; an alert instead is a failure
// that names its text.
async function andNewPage(action) {
  const old = await serial();
  await action();
  const alert = await Promise.race([
    page.waitForFunction((s) => document.getElementById('q-page')?.dataset.serial !== s, old).then(() => null),
    page.locator('dialog#alert').waitFor({ state: 'visible' }).then(() => takeAlert(1000), () => new Promise(() => {})),
  ]);
  if (alert !== null) throw new Error(`an alert instead of a new page: ${alert}`);
}

const logInAsAdministrator = () => logIn(page, 'Administrator', 'tulip');

async function chooseResource(resource) {
  if ((await page.locator('#cboResource option:checked').textContent()) === resource) return;
  await andNewPage(() => page.locator('#cboResource').selectOption({ label: resource }));
}

async function fromMenu(menu, entry) {
  await page.getByRole('menuitem', { name: menu, exact: true }).click();
  const name = entryName(entry);
  await andNewPage(() => page.getByRole('menuitem', { name }).or(page.getByRole('menuitemcheckbox', { name })).click());
}

// Chooses a menu entry and waits for the server's answer to be applied (a view may change the
// page in place).
async function fromMenuInPlace(menu, entry) {
  const answered = page.waitForResponse((response) => response.url().endsWith('/event'));
  await page.getByRole('menuitem', { name: menu, exact: true }).click();
  const name = entryName(entry);
  await page.getByRole('menuitem', { name }).or(page.getByRole('menuitemcheckbox', { name })).click();
  await answered;
  await page.waitForFunction(() => !document.body.classList.contains('q-busy'));
}

// Closes the in-page alert (the application's own messages never use a native dialog) and
// answers its text, or null when none shows within `wait` ms.
async function takeAlert(wait = 0) {
  const dialog = page.locator('dialog#alert');
  try {
    await dialog.waitFor({ state: 'visible', timeout: wait || 1 });
  } catch {
    return null;
  }
  const shown = await page.locator('#alert-text').textContent();
  await dialog.locator('#alert-ok').click();
  await dialog.waitFor({ state: 'hidden' });
  return shown;
}

// Runs `action`, then waits for `done` (a selector shown, or a promise maker) or an alert;
// answers the alert's text (null when done).
async function outcome(where, action, done) {
  await action();
  const alert = await Promise.race([
    (typeof done === 'string' ? page.locator(done).waitFor() : done()).then(() => null),
    page.locator('dialog#alert').waitFor({ state: 'visible' }).then(() => takeAlert(1000), () => new Promise(() => {})),
  ]);
  if (alert !== null) checkAlerts(where, [alert]);
  return alert;
}

// Closes an alert that shows within `wait` ms, checking its text.
async function settleAlert(wait) {
  const shown = await takeAlert(wait);
  if (shown !== null) checkAlerts('on the way back', [shown]);
}

// Back on the schedule from wherever the walk left the browser.
async function toSchedule() {
  await page.reload();
  await page.locator('#q-page').waitFor({ state: 'attached' });
  if (await page.locator('#cboLogin').isVisible()) await logInAsAdministrator();
  for (const back of ['#btnOK', '#bitbtnCancel', '#btnCancel', '#CancelBtn', '#btnSchedule', '#btnMain']) {
    if (await page.locator('#Planner1').count()) return;
    if (await page.locator(back).isVisible()) {
      await page.locator(back).click();
      await Promise.race([page.locator('#Planner1').waitFor({ timeout: 5000 }).catch(() => {}), settleAlert(5000)]);
    }
  }
  if (!(await page.locator('#Planner1').count())) {
    await page.reload();
    await page.locator('#Planner1').waitFor({ timeout: 5000 });
  }
}

// ---- posting events by hand --------------------------------------------------------------------

// Posts one event the way the runtime does (the page's serial and token) with `args` and
// `values` as given; answers { status, answer }.
function post(control, event, args = {}, values = {}) {
  const body = JSON.stringify({ serial: '@@SERIAL@@', control, event, args, values })
    .replaceAll(`"${BIG}"`, '99999999999999999999');
  return page.evaluate(async (raw) => {
    const token = document.querySelector('meta[name="csrf-token"]').content;
    const serialNow = document.getElementById('q-page').dataset.serial;
    const response = await fetch('/event', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': token },
      body: raw.replace('"@@SERIAL@@"', serialNow),
    });
    return { status: response.status, answer: await response.json().catch(() => ({})) };
  }, body);
}

// Posts, checks the answer and follows it: a confirmation is answered yes, a new page is loaded.
async function send(where, control, event, args, values) {
  const { status, answer } = await post(control, event, args, values);
  if (status !== 200) problems.push(`${where}: ${control}.${event} answered ${status} ${JSON.stringify(answer)}`);
  checkAlerts(`${where}: ${control}.${event}`, answer.alerts);
  if (answer.confirm) {
    const yes = await post('', 'confirm', { id: answer.confirm.id, yes: true });
    checkAlerts(`${where}: ${control}.${event} confirmed`, yes.answer.alerts);
    if (yes.status !== 200) problems.push(`${where}: confirmation answered ${yes.status}`);
  }
  const moved = answer.page !== undefined || answer.reload || answer.redirect || answer.close !== undefined || answer.confirm;
  if (moved) await page.reload();
  return answer;
}

// The input controls shown on the page, with their kind and the events they post.
function inputsOf() {
  return page.evaluate(() => [...document.querySelectorAll('#q-page [data-input], #q-page [data-on]')]
    .filter((el) => el.id && !el.closest('[hidden]') && !el.matches('button, a, input[type=image], .q-imagebutton, .q-button'))
    .map((el) => ({ id: el.id, kind: el.dataset.input ?? '', date: el.matches('.q-datefield'),
      events: (el.dataset.on ?? '').split(' ').filter(Boolean) })));
}

function valuesFor(controls, round) {
  const values = {};
  controls.forEach((control, i) => {
    const pick = (list) => list[(round + i) % list.length];
    if (control.kind === 'text') values[control.id] = pick(control.date ? [TEXTS[12], TEXTS[13], TEXTS[14], TEXTS[2]] : SOME);
    else if (control.kind === 'check') values[control.id] = pick(FLAGS);
    else if (control.kind === 'select' || control.kind === 'radio' || control.kind === 'planner') values[control.id] = pick(INDEXES);
    else if (control.kind === 'multi') values[control.id] = pick(LISTS);
  });
  return values;
}

// ---- the walk ---------------------------------------------------------------------------------

async function selectItem(part) {
  const items = page.locator('#Planner1 .q-pi');
  const texts = await items.evaluateAll((all) => all.map((i) => `${i.dataset.cap ?? ''}\n${i.textContent}`));
  const index = texts.findIndex((t) => t.includes(part));
  assert.ok(index >= 0, `no item shows ${part} among ${JSON.stringify(texts)}`);
  await items.nth(index).click();
  await page.locator('#Planner1 .q-pi.q-sel').waitFor();
}

// The day view of Room 1 on `date` (the schedule may have opened on another resource).
async function showDay(date) {
  // The date first: choosing a resource refreshes, which reads the date box.
  await page.locator('#DateEdit1').fill(text(date));
  await chooseResource('Room 1');
  await andNewPage(() => page.locator('#btnRefresh').click());
}

const recordPage = (entry, key) => ({
  name: entry, ready: `#${key}`, submit: 'btnSave',
  open: async () => { await fromMenu('Tools', entry); await page.locator('#btnNew').click(); await page.locator(`#${key}`).waitFor(); },
});
const configTab = (caption, ready) => ({
  name: `Options: ${caption}`, ready, submit: 'btnOK',
  open: async () => { await fromMenu('Tools', 'Options'); await page.getByRole('tab', { name: caption, exact: true }).click(); await page.locator(ready).waitFor(); },
});
const planner = ['itemcreate', 'itemedit', 'itemdelete', 'itemmove', 'itemsize', 'crowd'].map((e) => ['Planner1', e]);
const onBooking = (entry, part) => async () => { await showDay(dayOf(0)); await selectItem(part); await fromMenu('Bookings', entry); };

const PAGES = [
  { name: 'schedule (day)', ready: '#Planner1', open: async () => showDay(dayOf(0)), extra: planner, keepsBookings: true },
  ...['Week at a Glance', 'Weekdays at a Glance', 'Resources at a Glance', 'Resources this Week', 'Month at a Glance',
    'Resources this Month'].map((view) => ({
    name: `schedule (${view})`, ready: '#Planner1', extra: planner, keepsBookings: true, rounds: 1,
    open: async () => { await showDay(dayOf(0)); await fromMenuInPlace('View', view); },
  })),
  // Add starts from the date in the date box, which may still hold a hostile value: a person
  // types a real date first.
  { name: 'booking editor (add)', ready: '#bitbtnOK', submit: 'bitbtnOK',
    open: async () => { await showDay(dayOf(0)); await andNewPage(() => page.locator('#btnAdd').click()); } },
  { name: 'booking editor (edit)', ready: '#bitbtnOK', submit: 'bitbtnOK', open: onBooking('Edit Booking', 'Plain') },
  { name: 'booking editor (copy)', ready: '#bitbtnOK', submit: 'bitbtnOK', open: onBooking('Copy Booking', 'Plain') },
  { name: 'recurring choice', ready: '#RadioGroup1', submit: 'bitbtnOK', open: onBooking('Edit Booking', 'Daily') },
  { name: 'search', ready: '#btnFind', submit: 'btnFind', open: async () => fromMenu('Bookings', 'Find Existing Booking') },
  recordPage('Manage Categories', 'edtCategory'),
  recordPage('Manage Contacts', 'edtName'),
  recordPage('Manage Resources', 'edtResource'),
  recordPage('Manage Security', 'edtLoginID'),
  recordPage('Manage Status', 'edtStatus'),
  recordPage('Manage Topics', 'edtTopic'),
  { name: 'Manage RAAG', ready: '#lboxRAAG', submit: 'btnSave', open: async () => fromMenu('Tools', 'Manage RAAG') },
  { name: 'reports', ready: '#rgReport', submit: 'btnPreview', open: async () => fromMenu('View', 'Booking Reports') },
  { name: 'data manager', ready: '#DBGrid1', open: async () => fromMenu('Tools', 'Data Manager') },
  { name: 'change password', ready: '#OKBtn', submit: 'OKBtn', open: async () => fromMenu('File', 'Change Password') },
];

async function onPage(spec) {
  const shown = await takeAlert();
  if (shown !== null) checkAlerts(spec.name, [shown]);
  if (await page.locator(spec.ready).isVisible()) return;
  await toSchedule();
  await spec.open();
  await page.locator(spec.ready).waitFor();
}

// Every input control of the page gets a hostile value in each round, and each event it
// posts goes with hostile arguments; then the page's own action (save, OK, find) runs on them.
async function walk(spec, rounds = spec.rounds ?? 2) {
  await onPage(spec);
  const bookings = server.sql('SELECT COUNT(*) FROM bookings')[0][0];
  for (let round = 0; round < rounds; round++) {
    const controls = await inputsOf();
    const values = valuesFor(controls, round);
    const events = controls.flatMap((c) => c.events.map((e) => [c.id, e])).concat(spec.extra ?? []);
    for (const [control, event] of events) {
      await send(spec.name, control, event, ARGS[(round + control.length) % ARGS.length], values);
      await onPage(spec);
    }
    if (spec.submit) {
      await send(spec.name, spec.submit, 'click', {}, values);
      await checkDom(spec.name);
      await onPage(spec);
    }
  }
  await checkDom(spec.name);
  if (spec.keepsBookings) {
    assert.equal(server.sql('SELECT COUNT(*) FROM bookings')[0][0], bookings, `${spec.name}: hostile arguments changed bookings`);
  }
}

// A booking through the editor; answers the alert shown instead of saving, or null once saved.
async function addBooking(where, { day, from = '9:00', to = '10:00', topic, notes = '', daily = 0 }) {
  await showDay(dayOf(day));
  await andNewPage(() => page.locator('#btnAdd').click());
  await page.locator('#cboResource').fill('Room 1');
  await page.locator('#DateEdit1 input.q-edit').fill(text(dayOf(day)));
  for (const [id, time] of [['cboFrom', from], ['cboTo', to]]) {
    const labels = await page.locator(`#${id} option`).allTextContents();
    const [h, m] = time.split(':').map(Number);
    const h12 = h % 12 === 0 ? 12 : h % 12;
    const label = labels.find((l) => new RegExp(`^0?${h}:${pad(m, 2)}$`).test(l.trim())) ??
      labels.find((l) => new RegExp(`^0?${h12}:${pad(m, 2)}\\s*${h < 12 ? 'A' : 'P'}`, 'i').test(l.trim()));
    assert.ok(label, `no entry ${time} in ${id}`);
    await page.locator(`#${id}`).selectOption({ label });
  }
  await page.locator('#cboTopic').selectOption({ label: topic });
  await page.locator('#edtNotes').fill(notes);
  if (daily) {
    await page.locator('#rgFrequency').getByLabel('Daily', { exact: true }).check();
    await page.locator('#rgnFrequency').waitFor({ state: 'visible' });
    await page.locator('#RadioButton2 input').check();
    await page.locator('#dedtUntill input.q-edit').fill(text(dayOf(day + daily)));
  }
  const typed = await page.locator('#edtNotes').inputValue();
  const alert = await outcome(where, () => page.locator('#bitbtnOK').click(), '#Planner1');
  if (alert !== null) await toSchedule();
  return { alert, typed };
}

// Adds records on a record page with each value as the key: answers [typed, refusal] pairs.
async function addRecords(entry, keyBox, values, fields = {}) {
  await toSchedule();
  await fromMenu('Tools', entry);
  const results = [];
  for (const value of values) {
    await page.locator('#btnNew').click();
    const box = page.locator(`#${keyBox}`);
    await box.fill(value);
    await box.press('Tab');
    for (const [id, v] of Object.entries(fields)) await page.locator(`#${id}`).fill(v);
    const typed = await box.inputValue();
    assert.ok(value.startsWith(typed), `${entry}: the box holds a cut of what was typed`);
    const refusal = await outcome(`${entry} ${JSON.stringify(value.slice(0, 30))}`, () => page.locator('#btnSave').click(),
      () => box.waitFor({ state: 'hidden' }));
    if (refusal !== null) {
      await toSchedule();
      await fromMenu('Tools', entry);
    }
    results.push([typed, refusal]);
  }
  await toSchedule();
  return results;
}

// ---- the tests --------------------------------------------------------------------------------

test('resource and topic names are stored and shown exactly as typed', async () => {
  for (const [entry, keyBox, table, column, list, fields] of [
    ['Manage Resources', 'edtResource', 'Resources', 'Resource', '#cboResource', { edtCap: '5' }],
    ['Manage Topics', 'edtTopic', 'Topics', 'Topic', null, {}],
  ]) {
    const results = await addRecords(entry, keyBox, TEXTS, fields);
    const saved = results.filter(([, refusal]) => refusal === null).map(([typed]) => typed);
    assert.ok(saved.length >= TEXTS.length - 3, `${entry}: most hostile names are saved (${JSON.stringify(results)})`);
    for (const name of saved) {
      assert.deepEqual(server.sql(`SELECT ${column} FROM ${table} WHERE ${column} = ?`, [name]), [[name]], `${entry}: ${name}`);
    }
    if (list) {
      const shown = await page.locator(`${list} option`).allTextContents();
      for (const name of saved) assert.ok(shown.includes(name), `${entry}: ${name} is offered as it was typed`);
    }
    await checkDom(entry);
  }
  tablesStand();
  assert.deepEqual(injected, []);
  assert.deepEqual(problems, []);
});

test('booking notes are stored and read back exactly as typed, and a search finds them literally', async () => {
  const topics = server.sql('SELECT Topic FROM Topics ORDER BY Topic').map(([t]) => t);
  const stored = [];
  for (const [i, notes] of TEXTS.entries()) {
    const topic = topics[i % topics.length];
    const { alert, typed } = await addBooking(`booking ${i}`, { day: i, topic, notes });
    assert.ok(notes.startsWith(typed));
    if (alert !== null) continue;
    assert.deepEqual(server.sql('SELECT Description, Resource FROM bookings WHERE Notes = ?', [typed]), [[topic, 'Room 1']]);
    stored.push({ i, topic, typed });
  }
  assert.equal(stored.length, TEXTS.length, 'every booking is saved');

  for (const { i, topic, typed } of stored) {
    await showDay(dayOf(i));
    await selectItem(topic);
    await fromMenu('Bookings', 'Edit Booking');
    assert.equal(await page.locator('#edtNotes').inputValue(), typed, `notes of booking ${i}`);
    assert.equal(await page.locator('#cboTopic option:checked').textContent(), topic, `topic of booking ${i}`);
    await checkDom(`editor of booking ${i}`);
    await andNewPage(() => page.locator('#bitbtnCancel').click());
  }

  // Searching for each text shows the booking that holds it first (each sits on its own day).
  for (const { i, typed } of stored) {
    await fromMenu('Bookings', 'Find Existing Booking');
    await page.locator('#dteFrom input.q-edit').fill(text(dayOf(0)));
    await page.locator('#dteTo input.q-edit').fill(text(dayOf(TEXTS.length)));
    await page.locator('#edtNotes').fill(typed);
    const alert = await outcome(`search ${i}`, () => page.locator('#btnFind').click(), '#Planner1');
    assert.equal(alert, null, `search for booking ${i}`);
    assert.equal(await page.locator('#DateEdit1').inputValue(), text(dayOf(i)), `the search for ${JSON.stringify(typed.slice(0, 30))} shows its booking`);
  }
  tablesStand();
  assert.deepEqual(injected, []);
  assert.deepEqual(problems, []);
});

test('hostile values posted to every control of every page are refused or stored, never fail', async () => {
  const plain = await addBooking('plain booking', { day: 0, from: '12:00', to: '13:00', topic: 'Plain', notes: 'plain' });
  assert.equal(plain.alert, null);
  const daily = await addBooking('daily booking', { day: 0, from: '14:00', to: '15:00', topic: 'Plain', notes: 'Daily', daily: 2 });
  assert.equal(daily.alert, null);
  server.sql("UPDATE bookings SET Description = 'Daily' WHERE Notes = 'Daily'");

  // An item index past the int range is no item, never item 0 wrapped round.
  await showDay(dayOf(0));
  for (const event of ['itemedit', 'itemdelete', 'itemmove', 'itemsize']) {
    const { answer } = await post('Planner1', event, { item: 4294967296, column: 0, begin: 0, end: 2 }, { Planner1: 4294967296 });
    assert.deepEqual([answer.page, answer.confirm, answer.updates], [undefined, undefined, undefined], event);
  }

  for (const spec of PAGES) {
    await walk(spec);
    await toSchedule();
  }
  // The posted values reached the saves (contacts are refused for their addresses).
  assert.ok(Number(server.sql('SELECT COUNT(*) FROM Categories')[0][0]) > 1, 'the walk saved no hostile category');
  // The configuration last: what it saves changes every page after it.
  for (const spec of [['General', 'tabGeneral'], ['Security', 'tabSecurity'], ['Schedule', 'tabSchedule'],
    ['Date/Time', 'tabDateTime'], ['Scripts', 'tabScripts'], ['E-Mail', 'tabEMail'], ['Email Scripts', 'tabEmailScripts'],
    ['Terms', 'tabTerms'], ['Resource Blocks', 'tabResourceBlocks'], ['Bulletin', 'tabBulletin']]
    .map(([caption, sheet]) => configTab(caption, `#${sheet}`))) {
    await walk(spec, 1);
    await toSchedule();
  }
  // Every view still draws after the saved settings.
  for (const spec of PAGES.filter((p) => p.keepsBookings)) {
    await toSchedule();
    await spec.open().catch((error) => problems.push(`${spec.name} after the settings: ${error.message}`));
    await checkDom(spec.name);
  }

  // Broken UTF-8 and unpaired surrogates in a posted body: refused as a bad request or taken
  // as text, never a failure.
  await toSchedule();
  for (const bytes of [[0xff, 0xfe], [0xc0, 0x80], [0xed, 0xa0, 0x80], [0xe2, 0x82]]) {
    const status = await page.evaluate(async (raw) => {
      const head = new TextEncoder().encode(`{"serial":${document.getElementById('q-page').dataset.serial},"control":"DateEdit1","event":"exit","args":{},"values":{"DateEdit1":"x`);
      const tail = new TextEncoder().encode('"}}');
      const response = await fetch('/event', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': document.querySelector('meta[name="csrf-token"]').content },
        body: new Uint8Array([...head, ...raw, ...tail]),
      });
      return response.status;
    }, bytes);
    assert.ok(status === 200 || status === 400, `bytes ${bytes} answered ${status}`);
  }
  const surrogate = await post('DateEdit1', 'exit', { item: '\ud800' }, { DateEdit1: 'a\udc00b' });
  assert.ok(surrogate.status === 200 || surrogate.status === 400, `an unpaired surrogate answered ${surrogate.status}`);
  await toSchedule();

  tablesStand();
  assert.deepEqual(injected, []);
  assert.deepEqual(problems, []);
});
