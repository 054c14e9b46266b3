// Web security of the real server: events without the page token, the session id renewed at a
// login and kept out of addresses and the log, served-file paths that try to leave the Files
// folder, and a plain user posting the administrator's events by hand.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import path from 'node:path';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { logIn } from './support/session.mjs';

let server;
let browser;
const requested = [];  // every address any page of the browser asked for

before(async () => {
  server = await startQuorval();
  server.sql("INSERT INTO Security (LoginID, Password, Level) VALUES ('ursula', 'pw 1', 'U')");
  server.sql("INSERT INTO Categories (Category, Description) VALUES ('Rooms', 'Meeting rooms')");
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (server) await server.stop();
});

async function newPage() {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('request', (request) => requested.push(request.url()));
  await page.goto(server.url);
  await page.locator('#cboLogin').waitFor();
  return page;
}

async function sessionId(page) {
  const cookie = (await page.context().cookies()).find((c) => c.name === 'QSID');
  return cookie?.value;
}

// Posts an event from inside the page as the runtime would, with the page's serial and the
// token given (the page's own unless `token` says otherwise; null sends no token header).
function postEvent(page, control, event, args = {}, { values = {}, token } = {}) {
  return page.evaluate(async ({ control, event, args, values, token }) => {
    const headers = { 'Content-Type': 'application/json' };
    const own = document.querySelector('meta[name="csrf-token"]').content;
    if (token !== null) headers['X-CSRF-Token'] = token ?? own;
    const serial = Number(document.getElementById('q-page').dataset.serial);
    const response = await fetch('/event', {
      method: 'POST', headers, body: JSON.stringify({ serial, control, event, args, values }),
    });
    return { status: response.status, answer: await response.json().catch(() => ({})) };
  }, { control, event, args, values, token });
}

// One raw request line and its answer's status, so the path reaches the server exactly as written.
function rawGet(target) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), hostname, () => {
      socket.write(`GET ${target} HTTP/1.1\r\nHost: ${hostname}\r\nConnection: close\r\n\r\n`);
    });
    let data = '';
    socket.setEncoding('latin1');
    socket.on('data', (chunk) => { data += chunk; });
    socket.on('end', () => resolve({ status: Number(data.match(/^HTTP\/1\.\d (\d{3})/)?.[1]), data }));
    socket.on('error', reject);
  });
}

test('an event without the page token or with a wrong one is refused and does nothing', async () => {
  const page = await newPage();
  await logIn(page, 'Administrator', 'tulip');
  const logout = ['MainMenu1', 'click', { item: 'mnuLogout' }];
  for (const token of [null, '', 'not-the-token', (await page.locator('meta[name="csrf-token"]').getAttribute('content')).slice(1)]) {
    const { status } = await postEvent(page, ...logout, { token });
    assert.equal(status, 403, `token ${JSON.stringify(token)}`);
  }
  await page.reload();
  await page.locator('#Planner1').waitFor();

  // The same event with the page's token does log out: the refusals above were the token's doing.
  const { status, answer } = await postEvent(page, ...logout);
  assert.equal(status, 200);
  assert.deepEqual(answer.alerts, ['Logged out as Administrator.']);
  await page.reload();
  await page.locator('#cboLogin').waitFor();
  await page.context().close();
});

test('a login gives the session a new id; the old one finds nothing and ids never show in addresses or the log', async () => {
  const page = await newPage();
  const before = await sessionId(page);
  assert.ok(before, 'the first visit sets the session cookie');
  const oldToken = await page.locator('meta[name="csrf-token"]').getAttribute('content');
  await logIn(page, 'Administrator', 'tulip');
  const afterLogin = await sessionId(page);
  assert.ok(afterLogin);
  assert.notEqual(afterLogin, before, 'the session id changes at the login');

  // The page keeps working after the renewal (its token was renewed with the id).
  await page.getByRole('menuitem', { name: 'View', exact: true }).click();
  await page.getByRole('menuitem', { name: /^Week at a Glance/ }).click();
  await page.locator('#Planner1').waitFor();
  await page.reload();
  await page.locator('#Planner1').waitFor();
  assert.equal(await sessionId(page), afterLogin);

  // Someone holding the id from before the login gets a fresh session at the login page.
  const stale = await fetch(server.url, { headers: { Cookie: `QSID=${before}` } });
  const html = await stale.text();
  assert.match(html, /id="cboLogin"/);
  assert.doesNotMatch(html, /id="Planner1"/);
  assert.doesNotMatch(stale.headers.get('set-cookie') ?? '', new RegExp(before));
  const event = await fetch(new URL('/event', server.url), {
    method: 'POST',
    headers: { Cookie: `QSID=${before}`, 'X-CSRF-Token': oldToken, 'Content-Type': 'application/json' },
    body: JSON.stringify({ serial: 1, control: 'MainMenu1', event: 'click', args: { item: 'mnuLogout' }, values: {} }),
  });
  assert.deepEqual(await event.json(), { reload: true });
  await page.reload();
  await page.locator('#Planner1').waitFor();  // the logged-in session was untouched

  const ids = [before, afterLogin];
  for (const url of requested) {
    for (const id of ids) assert.ok(!url.includes(id), `${url} holds a session id`);
  }
  assert.ok(requested.some((url) => url.endsWith('/')), 'the request log was recorded');
  for (const id of ids) assert.ok(!server.log().includes(id), 'the server log holds a session id');
  await page.context().close();
});

test('served-file paths that leave the Files folder answer 404', async () => {
  const ok = await rawGet('/Files/Selector.html');
  assert.equal(ok.status, 200, 'a file inside the folder is served over the raw connection');
  const home = server.home.split(path.sep).join('/');
  const targets = [
    '/Files/../Data/PL.sqlite',
    '/Files/./../Data/PL.sqlite',
    '/Files/x/../../Data/PL.sqlite',
    '/Files/../../../../../../etc/passwd',
    '/Files/%2e%2e/Data/PL.sqlite',
    '/Files/%2E%2E/Data/PL.sqlite',
    '/Files/..%2fData%2fPL.sqlite',
    '/Files/..%2FData/PL.sqlite',
    '/Files/%2e%2e%2fData%2fPL.sqlite',
    '/Files/%252e%252e/Data/PL.sqlite',
    '/Files/%252e%252e%252fData%252fPL.sqlite',
    '/Files/..%252fData%252fPL.sqlite',
    '/Files/..\\Data\\PL.sqlite',
    '/Files/..%5cData%5cPL.sqlite',
    '/Files/..%5CData/PL.sqlite',
    '/Files/%c0%ae%c0%ae/Data/PL.sqlite',
    '/Files/..%c0%afData/PL.sqlite',
    '/Files/..%00/Data/PL.sqlite',
    '/Files//etc/passwd',
    '/Files/%2fetc%2fpasswd',
    `/Files/${home}/Data/PL.sqlite`,
    `/Files/%2f${home.slice(1)}/Data/PL.sqlite`,
    '/Files/C:\\Windows\\win.ini',
    '/Files/',
    '/Files/..',
    '/Data/PL.sqlite',
    '/Files/../Data/PL.sqlite?x=1',
  ];
  for (const target of targets) {
    const { status, data } = await rawGet(target);
    assert.equal(status, 404, `${target} answered ${status}`);
    assert.ok(!data.includes('SQLite format'), `${target} leaked the database`);
  }
});

test('a plain user posting the administrator\'s events changes nothing', async () => {
  const page = await newPage();
  await logIn(page, 'ursula', 'pw 1');
  const snapshot = () => ({
    security: server.sql('SELECT LoginID, Level, Password FROM Security ORDER BY LoginID'),
    categories: server.sql('SELECT Category, Description FROM Categories ORDER BY Category'),
    resources: server.sql('SELECT Resource FROM Resources ORDER BY Resource'),
  });
  const before = snapshot();

  const adminEntries = ['mnuDataManager', 'mnuManageCategories', 'mnuManageContacts', 'mnuManageRAAG',
    'mnuManageResources', 'mnuManageSecurity', 'mnuManageStatus', 'mnuManageTopics', 'mnuManageUnavailable',
    'mnuOptions'];
  for (const item of adminEntries) {
    const { status, answer } = await postEvent(page, 'MainMenu1', 'click', { item });
    assert.equal(status, 200, item);
    assert.equal(answer.page, undefined, `${item} opened a page for a plain user`);
    for (const alert of answer.alerts ?? []) assert.match(alert, /^You lack security rights/, item);
  }

  // Controls of the administration pages named on the schedule page: ignored, values dropped.
  const adminControls = [
    ['btnNew', 'click'], ['btnSave', 'click'], ['btnDelete', 'click'], ['edtLoginID', 'exit'],
    ['cboLevel', 'change'], ['edtCategory', 'exit'], ['chkSuperuserDataAccess', 'click'], ['PageControl1', 'change'],
    ['dbgTables', 'rowclick'], ['rgnButtons', 'click'],
  ];
  const values = { edtLoginID: 'mallory', edtPassword: 'x', cboLevel: 0, edtCategory: 'Hacked', chkSuperuserDataAccess: true };
  for (const [control, event] of adminControls) {
    assert.equal(await page.locator(`[id="${control}"]`).count(), 0, `${control} is not on the schedule page`);
    const { status, answer } = await postEvent(page, control, event, { tab: 4, row: 0, button: 'btnOK' }, { values });
    assert.equal(status, 200, control);
    assert.equal(answer.ignored, true, `${control} ${event} was not ignored`);
  }

  // The reports page a plain user may open offers the same pages through its tool buttons.
  await page.getByRole('menuitem', { name: 'View', exact: true }).click();
  await page.getByRole('menuitem', { name: /^Booking Reports/ }).click();
  await page.locator('#rgReport').waitFor();
  for (const button of ['btnOptions', 'btnData']) {
    const { status, answer } = await postEvent(page, button, 'click');
    assert.equal(status, 200, button);
    assert.equal(answer.page, undefined, `${button} opened a page for a plain user`);
    // Hidden from this user (ignored) or refused with the rights message.
    if (!answer.ignored) assert.match(answer.alerts?.[0] ?? '', /^You lack security rights/, button);
  }
  await page.reload();
  await page.locator('#rgReport').waitFor();
  assert.deepEqual(snapshot(), before);
  await page.context().close();
});
