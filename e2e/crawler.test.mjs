// Every page and dialog an administrator ("A"), a superuser with data access ("S") and an
// ordinary user ("U") reach from the menus and buttons, opened on the real server in headless
// Chromium and looked over as a person would: nothing fails to load, no script error, no image
// drawn as an empty box, every button and link has a name a screen reader can say, one
// heading names the page, no text is cut off inside its control nor does the page run past
// the window, in a 1366x768 window and again at 390x844, and axe-core finds no serious or
// critical accessibility fault. Each page is saved as a screenshot at both sizes (see
// support/page_checks.mjs for where), and a phone itself (touch, in the light and the dark
// theme) shows the schedule and the editor too.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { addDays, formatDate, isoToday } from './support/dates.mjs';
import { expectAlert } from './support/dialogs.mjs';
import { fromMenu } from './support/menus.mjs';
import { inspect, screenshot, screenshotFolder, watchContext } from './support/page_checks.mjs';
import { logIn, logOut } from './support/session.mjs';
import { setSettings } from './support/settings.mjs';

// Each user books on their own topics and in their own slots of the time lists (entries of
// cboFrom/cboTo), so no booking is refused for another's.
const USERS = [
  { name: 'A', login: 'Administrator', password: 'tulip', once: 'Planning', series: 'Standup', slot: 2, data: true, options: true },
  { name: 'S', login: 'sam', password: 'Sam pass 1', once: 'Review', series: 'Retro', slot: 10, data: true, options: false },
  { name: 'U', login: 'ursula', password: 'Ursula pass 1', once: 'Training', series: 'Demo', slot: 18, data: false, options: false },
];
const VIEWS = ['Week at a Glance', 'Weekdays at a Glance', 'Resources at a Glance', 'Resources this Week',
  'Month at a Glance', 'Resources this Month'];
const RECORD_PAGES = [['Manage Categories', '#edtCategory'], ['Manage Contacts', '#edtName'], ['Manage RAAG', '#lboxRAAG'],
  ['Manage Resources', '#edtResource'], ['Manage Security', '#edtLoginID'], ['Manage Status', '#edtStatus'],
  ['Manage Topics', '#edtTopic']];
const CONFIG_TABS = ['General', 'Security', 'Schedule', 'Date/Time', 'Scripts', 'E-Mail', 'Email Scripts', 'Terms',
  'Resource Blocks', 'Bulletin'];
const HELP_MENU = ['Quorval Web Help', 'Common Questions', 'Quorval On the Web', 'Vantrel Web Page'];
// The colour scheme of the whole walk: QUORVAL_COLOR_SCHEME=dark walks every page in the dark
// theme (the phone-sized window is looked at in both themes either way).
const WALK_SCHEME = process.env.QUORVAL_COLOR_SCHEME === 'dark' ? 'dark' : 'light';
const NO_DATA_RIGHTS = 'You lack security rights to manage data.';
const NO_OPTIONS_RIGHTS = 'You lack security rights to view this.';

let server;
let browser;
let folder;
let where = 'start';  // the page being looked at, for the findings the browser reports by itself
const problems = [];

before(async () => {
  server = await startQuorval();
  server.sql(`INSERT INTO Categories (Category, Description) VALUES ('Rooms', 'Meeting rooms'), ('Equipment', 'Things to borrow');
              INSERT INTO Resources (Resource, Capacity, Category, Active) VALUES ('Room 1', 20, 'Rooms', TRUE),
                ('Board room', 12, 'Rooms', TRUE), ('Projector', 0, 'Equipment', TRUE);
              INSERT INTO Contacts (Name, EMail) VALUES ('Ann Lee', 'ann@example.com'), ('Bob Stone', 'bob@example.com');
              INSERT INTO Topics (Topic, Duration) VALUES ('Planning', 0), ('Standup', 0), ('Review', 0), ('Retro', 0),
                ('Training', 0), ('Demo', 0);
              INSERT INTO Status (Status, Description) VALUES ('X', 'Cancelled');
              INSERT INTO Security (LoginID, Password, Level) VALUES ('sam', 'Sam pass 1', 'S'), ('ursula', 'Ursula pass 1', 'U');`);
  setSettings(server.home, { Options: { SuperuserDataAccess: '1' } });
  browser = await launchBrowser();
  folder = screenshotFolder();
});

after(async () => {
  await browser?.close();
  if (server) await server.stop();
});

// ---- looking at a page ------------------------------------------------------------------------

// The two window sizes every page is looked at and saved in: a laptop's and a phone's.
const WIDE = { width: 1366, height: 768 };
const PHONE = { width: 390, height: 844 };
const sizeName = ({ width, height }) => `${width}x${height}`;

// Waits until the page is idle, files every finding on it under `user name`, and saves it;
// then the same in a phone-sized window (what changes with the size only), unless it is one
// already, and back. Screenshots go to <folder>/<size>/<user>/<name>.png.
async function look(page, user, name) {
  where = `${user} ${name}`;
  await page.waitForFunction(() => !document.body?.classList.contains('q-busy'));
  const own = new URL(page.url()).origin === new URL(server.url).origin;
  const size = page.viewportSize();
  problems.push(...await inspect(page, where, { own }));
  await screenshot(page, path.join(folder, sizeName(size)), user, name);
  if (size.width === PHONE.width) return;
  await page.setViewportSize(PHONE);
  problems.push(...await inspect(page, `${where} (${sizeName(PHONE)})`, { own, layoutOnly: true }));
  await screenshot(page, path.join(folder, sizeName(PHONE)), user, name);
  await page.setViewportSize(size);
}

// A new window opened by `action` (help pages, selectors, report previews): waited for until
// loaded, looked at, closed.
async function lookAtWindow(page, user, name, action) {
  const [popup] = await Promise.all([page.waitForEvent('popup'), action()]);
  await popup.waitForLoadState('load');
  // A window opened with a size of its own (the selectors') is looked at in the walk's sizes.
  await popup.setViewportSize(page.viewportSize());
  await look(popup, user, name);
  await popup.close();
  where = `${user} back from ${name}`;
}

// Runs `action`, which shows the page's own message; looks at it and closes it.
async function lookAtMessage(page, user, name, action, expected) {
  await action();
  await page.locator('dialog#alert').waitFor({ state: 'visible' });
  await look(page, user, name);
  await expectAlert(page, expected);
}

// Chooses a menu entry whose answer changes the schedule in place (a view), and waits for it.
async function fromMenuInPlace(page, menu, entry) {
  const answered = page.waitForResponse((response) => response.url().endsWith('/event'));
  await fromMenu(page, menu, entry);
  await answered;
}

// The schedule's items showing `text` in their caption bar (drawn from data-cap) or body.
const items = (page, text) => page.locator(`#Planner1 .q-pi[data-cap*="${text}"]`).or(page.locator('#Planner1 .q-pi', { hasText: text }));

async function selectItem(page, text) {
  await items(page, text).first().click();
  await items(page, text).and(page.locator('.q-sel')).waitFor();
}

// Presses the editor's save button and waits for the schedule to show `text`; a message
// instead fails with its text.
async function save(page, text) {
  await page.locator('#bitbtnOK').click();
  const refusal = await Promise.race([
    items(page, text).first().waitFor().then(() => null),
    page.locator('dialog#alert').waitFor({ state: 'visible' }).then(() => page.locator('#alert-text').textContent()),
  ]);
  assert.equal(refusal, null, `saving ${text} was refused`);
}

// Picks entries by position in the editor's time lists: the lists' texts depend on the locale.
async function fillBooking(page, topic, slot) {
  await page.locator('#cboTopic').selectOption(topic);
  await page.locator('#cboFrom').selectOption({ index: slot });
  await page.locator('#cboTo').selectOption({ index: slot + 2 });
}

// The findings grouped by what is wrong, each with the pages it was seen on, for the
// assertion's message: one shared fault reads as one line, not fifty.
function report(findings) {
  const pages = new Map();
  for (const finding of findings) {
    const [, page, what] = finding.match(/^(.*?): (.*)$/s);
    if (!pages.has(what)) pages.set(what, []);
    if (!pages.get(what).includes(page)) pages.get(what).push(page);
  }
  return [...pages].map(([what, on]) => `- ${what}\n    on: ${on.join(', ')}`).join('\n');
}

// ---- the walk of one user ---------------------------------------------------------------------

async function schedule(page, user) {
  await look(page, user.name, 'schedule (day)');
  await lookAtWindow(page, user.name, 'help - schedule', () => page.locator('#IWImageFile1').click());
  for (const view of VIEWS) {
    await fromMenuInPlace(page, 'View', view);
    await page.getByRole('menuitemcheckbox', { name: view, checked: true, includeHidden: true }).waitFor({ state: 'attached' });
    await look(page, user.name, `schedule (${view})`);
  }
  // Choosing the view shown goes back to the day.
  await fromMenuInPlace(page, 'View', VIEWS.at(-1));
  await page.getByRole('menuitemcheckbox', { checked: true, includeHidden: true }).waitFor({ state: 'detached' });
}

async function editor(page, user) {
  // The next day, so that no booking of the walk lies in the past.
  const date = await page.locator('#DateEdit1').inputValue();
  await page.locator('#btnNextDate').click();
  await page.waitForFunction((old) => document.querySelector('#DateEdit1').value !== old, date);

  await page.locator('#btnAdd').click();
  await page.locator('#bitbtnOK').waitFor();
  await look(page, user.name, 'editor (add)');
  for (const [button, name] of [['#btnResourceSelector', 'resource selector'], ['#btnAttendeeSelector', 'attendee selector'],
    ['#btnEquipSelector', 'equipment selector'], ['#bnHelp', 'help - editor']]) {
    await lookAtWindow(page, user.name, name, () => page.locator(button).click());
  }
  await page.locator('#rgFrequency').getByLabel('Weekly', { exact: true }).check();
  await page.locator('#rgnDays').waitFor();
  await look(page, user.name, 'editor (add, weekly)');
  // A daily series of three days from the next day.
  await fillBooking(page, user.series, user.slot + 4);
  await page.locator('#rgFrequency').getByLabel('Daily', { exact: true }).check();
  await page.locator('#RadioButton2 input').check();
  const format = await page.locator('#DateEdit1').getAttribute('data-format');
  const [y, m, d] = isoToday().split('-').map(Number);
  await page.locator('#dedtUntill input.q-edit').fill(formatDate(addDays(new Date(Date.UTC(y, m - 1, d)), 3), format));
  await save(page, user.series);

  await page.locator('#btnAdd').click();
  await fillBooking(page, user.once, user.slot);
  await save(page, user.once);

  await selectItem(page, user.once);
  await fromMenu(page, 'Bookings', 'Edit Booking');
  await page.locator('#bitbtnOK').waitFor();
  await look(page, user.name, 'editor (edit)');
  await page.locator('#bitbtnCancel').click();

  await selectItem(page, user.series);
  await fromMenu(page, 'Bookings', 'Edit Booking');
  await page.locator('#RadioGroup1').waitFor();
  await look(page, user.name, 'recurring choice');
  await lookAtMessage(page, user.name, 'message - recurring choice without a choice', () => page.locator('#bitbtnOK').click(),
    'Choose one of the two entries first.');
  await page.getByLabel('Edit the entire recurring event.').check();
  await page.locator('#bitbtnOK').click();
  await page.locator('#rgnFrequency').waitFor();
  await look(page, user.name, 'editor (edit series)');
  await page.locator('#bitbtnCancel').click();

  await selectItem(page, 'Planning');
  await fromMenu(page, 'Bookings', 'View Booking');
  await page.locator('#bitbtnCancel').waitFor();
  await look(page, user.name, 'editor (view)');
  await page.locator('#bitbtnCancel').click();
  if (user.name === 'U') {
    await selectItem(page, 'Planning');
    await lookAtMessage(page, user.name, 'refusal - edit a booking of another', () => fromMenu(page, 'Bookings', 'Edit Booking'),
      'Only the booker of a resource may edit that booking.');
  }

  await selectItem(page, user.once);
  await fromMenu(page, 'Bookings', 'Copy Booking');
  await page.locator('#bitbtnOK').waitFor();
  await look(page, user.name, 'editor (copy)');
  await page.locator('#bitbtnCancel').click();

  // Deleting from a series asks which occurrences first; Cancel there deletes nothing.
  await selectItem(page, user.series);
  await fromMenu(page, 'Bookings', 'Delete Booking');
  await page.locator('#RadioGroup1').waitFor();
  await look(page, user.name, 'recurring choice (delete)');
  await page.locator('#bitbtnCancel').click();
  await page.locator('#Planner1').waitFor();

  await fromMenu(page, 'Bookings', 'Book for Whole Day');
  await page.locator('#bitbtnOK').waitFor();
  await look(page, user.name, 'editor (whole day)');
  await page.locator('#bitbtnCancel').click();
  await page.locator('#Planner1').waitFor();
}

async function search(page, user) {
  await fromMenu(page, 'Bookings', 'Find Existing Booking');
  await page.locator('#btnFind').waitFor();
  await look(page, user.name, 'search');
  await lookAtWindow(page, user.name, 'help - search', () => page.locator('#bnHelp').click());
  await page.locator('#bitbtnCancel').click();
  await page.locator('#Planner1').waitFor();
}

async function changePassword(page, user) {
  await fromMenu(page, 'File', 'Change Password');
  await page.locator('#OKBtn').waitFor();
  await look(page, user.name, 'change password');
  await page.locator('#CancelBtn').click();
  await page.locator('#Planner1').waitFor();
}

// API tokens with a token just made (its text shown once), and Calendar feeds with addresses.
async function accountPages(page, user) {
  await fromMenu(page, 'File', 'API tokens…');
  await page.locator('#edtTokenName').fill(`crawler ${user.name}`);
  await page.locator('#btnCreateToken').click();
  await page.locator('#memFreshToken').waitFor();
  await look(page, user.name, 'api tokens');
  await page.locator('#btnTokensClose').click();
  await page.locator('#Planner1').waitFor();
  await fromMenu(page, 'File', 'Calendar feeds…');
  await page.locator('#btnCreateFeedToken').click();
  await page.locator('#memFeedMine').waitFor();
  await look(page, user.name, 'calendar feeds');
  await page.locator('#btnFeedsClose').click();
  await page.locator('#Planner1').waitFor();
}

async function reports(page, user) {
  await fromMenu(page, 'View', 'Booking Reports');
  await page.locator('#rgReport').waitFor();
  await look(page, user.name, 'reports');
  await lookAtWindow(page, user.name, 'help - reports', () => page.locator('#IWImageFile1').click());
  // The preview answers a PDF in a new window; what matters here is that it loads.
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.locator('#btnPreview').click()]);
  where = `${user.name} report preview`;
  await popup.waitForLoadState('load').catch(() => {});
  await popup.close();
  await page.locator('#btnSchedule').click();
  await page.locator('#Planner1').waitFor();
}

async function dataPages(page, user) {
  if (!user.data) {
    for (const entry of ['Data Manager', ...RECORD_PAGES.map(([e]) => e)]) {
      await lookAtMessage(page, user.name, `refusal - ${entry}`, () => fromMenu(page, 'Tools', entry), NO_DATA_RIGHTS);
    }
    return;
  }
  for (const [entry, ready] of RECORD_PAGES) {
    await fromMenu(page, 'Tools', entry);
    await page.locator(ready).waitFor({ state: 'attached' });
    await look(page, user.name, entry);
    if (await page.locator('#btnNew').count()) {
      await page.locator('#btnNew').click();
      await page.locator(ready).waitFor();
      await look(page, user.name, `${entry} (new)`);
    }
    await page.locator('#btnOK').click();
    await page.locator('#Planner1').waitFor();
  }
  await fromMenu(page, 'Tools', 'Data Manager');
  await page.locator('#DBGrid1').waitFor({ state: 'attached' });
  const tabs = page.locator('#IWTabControl1').getByRole('tab');
  for (const caption of await tabs.allTextContents()) {
    await tabs.filter({ hasText: caption }).click();
    await page.locator('#IWTabControl1').getByRole('tab', { name: caption, selected: true }).waitFor();
    await look(page, user.name, `data manager - ${caption}`);
  }
  await lookAtWindow(page, user.name, 'help - data manager', () => page.locator('#IWImageFile1').click());
  await page.locator('#btnMain').click();
  await page.locator('#Planner1').waitFor();
}

async function configuration(page, user) {
  if (!user.options) {
    await lookAtMessage(page, user.name, 'refusal - Options', () => fromMenu(page, 'Tools', 'Options'), NO_OPTIONS_RIGHTS);
    return;
  }
  await fromMenu(page, 'Tools', 'Options');
  await page.locator('#PageControl1').waitFor();
  for (const caption of CONFIG_TABS) {
    await page.getByRole('tab', { name: caption, exact: true }).click();
    await page.getByRole('tab', { name: caption, exact: true, selected: true }).waitFor();
    await look(page, user.name, `options - ${caption}`);
  }
  await lookAtWindow(page, user.name, 'help - options', () => page.locator('#BitBtn3').click());
  await page.locator('#rgnButtons #btnCancel').click();
  await page.locator('#Planner1').waitFor();
}

async function help(page, user) {
  for (const entry of HELP_MENU) {
    await lookAtWindow(page, user.name, `help menu - ${entry}`, () => fromMenu(page, 'Help', entry));
  }
  await lookAtMessage(page, user.name, 'about', () => fromMenu(page, 'Help', 'About Quorval Web'), /^Quorval Web\n\nBuild /);
}

// One user's whole walk in a browser context of its own, from the login page to the logout.
async function walk(user) {
  const context = await browser.newContext({ viewport: WIDE, colorScheme: WALK_SCHEME });
  await watchContext(context, new URL(server.url).origin, problems, () => where);
  const page = await context.newPage();
  where = `${user.name} login`;
  await page.goto(server.url);
  await page.locator('#cboLogin').waitFor();
  await look(page, user.name, 'login');
  await logIn(page, user.login, user.password);
  await schedule(page, user);
  await editor(page, user);
  await search(page, user);
  await changePassword(page, user);
  await accountPages(page, user);
  await reports(page, user);
  await dataPages(page, user);
  await configuration(page, user);
  await help(page, user);
  if (user.name === 'A') {
    await logOut(page, user.login);
  } else {
    await fromMenu(page, 'File', 'Exit');
    await page.getByText('Goodbye!').waitFor();
    await look(page, user.name, 'goodbye');
  }
  await context.close();
}

// The schedule in its views and the editor in a phone-sized window, in the light or the dark
// colour scheme of the system.
async function phone(user, colorScheme) {
  const context = await browser.newContext({ viewport: PHONE, isMobile: true, hasTouch: true, colorScheme });
  const who = `${user.name}-phone${colorScheme === 'dark' ? '-dark' : ''}`;
  await watchContext(context, new URL(server.url).origin, problems, () => where);
  const page = await context.newPage();
  await page.goto(server.url);
  await logIn(page, user.login, user.password);
  await look(page, who, 'schedule (day)');
  // The tool buttons, as a person with a phone switches views.
  for (const [button, view] of [['#btnWAAG', 'Week at a Glance'], ['#btnMAAG', 'Month at a Glance']]) {
    await page.locator(button).click();
    await page.getByRole('menuitemcheckbox', { name: view, checked: true, includeHidden: true }).waitFor({ state: 'attached' });
    await look(page, who, `schedule (${view})`);
  }
  await page.locator('#btnAdd').click();
  await page.locator('#bitbtnOK').waitFor();
  await look(page, who, 'editor (add)');
  await context.close();
}

test('every page and dialog of each access level loads whole, names its controls and shows its texts uncut', async () => {
  for (const user of USERS) await walk(user);
  await phone(USERS[0], 'light');
  await phone(USERS[0], 'dark');
  assert.equal(problems.length, 0, `what a person meets on the pages (screenshots in ${folder}):\n${report(problems)}`);
});
