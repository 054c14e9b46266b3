// Typing on the schedule page, as a person does: a date typed into the date field is where
// Enter, Next, Previous and Add start (and a wrong one is refused); keys pressed inside a
// field stay with the field, while keys no field uses still reach the page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { addDays, formatDate, iso, todayUtc } from './support/dates.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { loggedInPage } from './support/session.mjs';

let server;
let browser;

// A few weeks ahead, so the bookings are never in the past.
const base = addDays(todayUtc(), 30);
const topics = { [iso(base)]: 'On the typed day', [iso(addDays(base, 1))]: 'The day after',
  [iso(addDays(base, 11))]: 'Eleven days on' };

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  for (const [day, topic] of Object.entries(topics)) {
    server.sql(`INSERT INTO Bookings (StartDate,StartTime,EndTime,EndDate,Freq,Resource,Description,LoginID,Status,Color)
                  VALUES (?,?,?,?,'s','Room 1',?,'Administrator','P',0)`, [day, `${day} 09:00:00`, `${day} 10:00:00`, day, topic]);
  }
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
              INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES ('Room 1','Rooms',TRUE,10);`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The short date format of the server, learnt from the date field, which shows today.
function dateFormatOf(todayText) {
  const today = todayUtc();
  const format = ['m/d/yyyy', 'd/m/yyyy', 'mm/dd/yyyy', 'dd/mm/yyyy', 'dd.mm.yyyy', 'd.m.yyyy', 'yyyy-mm-dd']
    .find((f) => formatDate(today, f) === todayText);
  assert.ok(format, `a known date format for ${todayText}`);
  return format;
}

// The booking drawn for `topic` on the schedule, by its caption.
const item = (page, topic) => page.locator(`#Planner1 .q-pi[data-cap="${topic}"]`);

test('a typed date is where Enter, Next, Previous and Add start; a wrong one is refused', async () => {
  const page = await loggedInPage(browser, server);
  const format = dateFormatOf(await page.locator('#DateEdit1').inputValue());
  const text = (date) => formatDate(date, format);
  const dateField = page.locator('#DateEdit1');

  // Enter in the field shows the typed day.
  await dateField.fill(text(base));
  await dateField.press('Enter');
  await item(page, 'On the typed day').waitFor();
  assert.equal(await dateField.inputValue(), text(base));

  // Next goes on from the typed day, not from the day shown.
  await dateField.fill(text(addDays(base, 10)));
  await page.locator('#btnNextDate').click();
  await item(page, 'Eleven days on').waitFor();
  assert.equal(await dateField.inputValue(), text(addDays(base, 11)));
  await item(page, 'On the typed day').waitFor({ state: 'detached' });

  // Previous likewise.
  await dateField.fill(text(addDays(base, 1)));
  await page.locator('#btnPrevDate').click();
  await item(page, 'On the typed day').waitFor();
  assert.equal(await dateField.inputValue(), text(base));

  // Add opens the editor on the typed day, and Cancel comes back to that day.
  await dateField.fill(text(addDays(base, 1)));
  await page.locator('#btnAdd').click();
  const editorDate = page.locator('#DateEdit1 input.q-edit');
  await editorDate.waitFor();
  assert.equal(await editorDate.inputValue(), text(addDays(base, 1)));
  await page.locator('#bitbtnCancel').click();
  await item(page, 'The day after').waitFor();
  assert.equal(await dateField.inputValue(), text(addDays(base, 1)));

  // A date that is none: the message, and the schedule stays on its day.
  for (const act of [() => page.locator('#btnNextDate').click(), () => page.locator('#btnAdd').click(),
    () => dateField.press('Enter')]) {
    await dateField.fill('45/45/2020');
    await act();
    await expectAlert(page, "'45/45/2020' is not a valid date");
    assert.equal(await page.locator('#cboFrom').count(), 0, 'no editor opened');
    assert.ok(await item(page, 'The day after').isVisible());
  }
  await page.context().close();
});

test('keys pressed in a field stay with the field; keys no field uses reach the page', async () => {
  const page = await loggedInPage(browser, server);
  const dateField = page.locator('#DateEdit1');
  const shown = await dateField.inputValue();
  const typed = formatDate(base, dateFormatOf(shown));

  // Ctrl+A selects the field's text (typing replaces all of it) and opens no editor.
  await dateField.click();
  await page.keyboard.press('Control+a');
  assert.deepEqual(await dateField.evaluate((f) => [f.selectionStart, f.selectionEnd]), [0, shown.length]);
  // Ctrl+F, Ctrl+P and Ctrl+E would open the search, step back a day or open the editor:
  // in the field they do nothing of the page's.
  for (const key of ['Control+f', 'Control+p', 'Control+e']) await page.keyboard.press(key);
  await page.keyboard.press('Control+a');
  await page.keyboard.type(typed);
  assert.equal(await dateField.inputValue(), typed, 'the typed text replaced the selection');
  // Enter shows the typed day: had any key above reached the page, another page would be showing.
  await page.keyboard.press('Enter');
  await item(page, 'On the typed day').waitFor();
  assert.match(await page.title(), /^Booking Schedule/);
  assert.equal(await page.locator('#cboFrom').count(), 0, 'no editor opened');
  assert.equal(await dateField.inputValue(), typed);

  // F3 belongs to no field: Find Next answers even from inside the field.
  await dateField.click();
  await page.keyboard.press('F3');
  await expectAlert(page, 'You must search for an appointment before finding the next one.');

  // Outside a field, Ctrl+A still adds a booking.
  await dateField.evaluate((f) => f.blur());
  await page.keyboard.press('Control+a');
  await page.locator('#cboFrom').waitFor();
  assert.equal(await page.title(), 'Add Booking');

  // In the editor's notes, Ctrl+A selects the notes.
  const notes = page.locator('#edtNotes');
  await notes.fill('bring the figures');
  await notes.press('Control+a');
  await page.keyboard.type('no figures');
  assert.equal(await notes.inputValue(), 'no figures');
  await page.context().close();
});
