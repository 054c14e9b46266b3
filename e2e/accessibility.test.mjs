// What a keyboard user and a person in a hurry meet first, on the real server in headless
// Chromium: the product's name on the login page, a skip link as the first stop of the keyboard
// that jumps past the menus and tool bars, a focus ring that can be seen, the users' own
// level on the schedule, and the dark theme when the system asks for it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { logIn } from './support/session.mjs';

let server;
let browser;

before(async () => {
  server = await startQuorval();
  server.sql(`INSERT INTO Security (LoginID, Password, Level) VALUES ('sam', 'Sam pass 1', 'S'), ('ursula', 'Ursula pass 1', '');`);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (server) await server.stop();
});

// The element that has the keyboard: its id or class, and whether it is drawn with a ring.
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  const style = getComputedStyle(el);
  return { id: el.id, cls: el.className, text: el.textContent.trim(), ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    onScreen: el.getBoundingClientRect().top >= 0 && el.getBoundingClientRect().height > 0 };
});

test('the first Tab reaches a visible skip link that jumps past the menus and tool bars, with a ring on each stop', async () => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.getByRole('heading', { level: 1, name: 'Quorval Web' }).waitFor();
  await logIn(page, 'sam', 'Sam pass 1');
  await page.reload();
  await page.locator('#Planner1').waitFor();

  await page.keyboard.press('Tab');
  const skip = await focused(page);
  assert.deepEqual([skip.text, skip.onScreen, skip.ring], ['Skip to main content', true, true]);
  await page.keyboard.press('Enter');
  // Past the menu bar, the tool buttons and the filter row: the schedule itself.
  const target = await focused(page);
  assert.deepEqual([target.id, target.ring], ['Planner1', true]);
  // Back one stop is the filter row's last control, not the skip link: nothing was skipped twice.
  await page.keyboard.press('Shift+Tab');
  assert.equal((await focused(page)).id, 'cboCategory');
  assert.equal((await focused(page)).ring, true);
  await context.close();
});

test('the schedule says who is logged in and at which level', async () => {
  for (const [login, password, level] of [['Administrator', 'tulip', 'Administrator'], ['sam', 'Sam pass 1', 'Superuser'],
    ['ursula', 'Ursula pass 1', 'User']]) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await logIn(page, login, password);
    await page.getByText(`Logged in as ${login} (${level})`, { exact: true }).waitFor();
    await context.close();
  }
});

test('the pages follow the system into the dark theme', async () => {
  const colours = {};
  for (const colorScheme of ['light', 'dark']) {
    const context = await browser.newContext({ colorScheme });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.locator('#cboLogin').waitFor();
    colours[colorScheme] = await page.evaluate(() => {
      const luminance = (css) => {
        const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      return { page: luminance(getComputedStyle(document.body).backgroundColor), text: luminance(getComputedStyle(document.body).color),
        scheme: getComputedStyle(document.documentElement).colorScheme };
    });
    await context.close();
  }
  assert.ok(colours.light.page > colours.light.text, 'dark text on a light page');
  assert.ok(colours.dark.page < colours.dark.text, 'light text on a dark page');
  assert.deepEqual([colours.light.scheme, colours.dark.scheme], ['light', 'dark']);
});
