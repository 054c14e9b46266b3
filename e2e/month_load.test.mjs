// The month of all resources on a generated organisation (100 resources, six months of
// bookings, about 15,000 occurrences in its busiest month): usable within a second of the
// server's answer, with the items of each day drawn in that day's row.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { busiestPeriods, dayTotals, occurrencesBetween } from './support/dataset_counts.mjs';
import { fromMenu } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';
import { setSettings } from './support/settings.mjs';
import { timeUntilUsable } from './support/usable.mjs';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');

let server;
let browser;
let page;
let totals;
let month;

before(async () => {
  server = await startQuorval();
  setSettings(server.home, { Locale: { ShortDateFormat: 'yyyy-MM-dd', DateSeparator: '-' } });
  const scratch = mkdtempSync(path.join(tmpdir(), 'quorval-month-'));
  try {
    const summary = path.join(scratch, 'summary.json');
    const location = server.databaseUrl || path.join(server.home, 'Data', 'PL.sqlite');
    execFileSync(path.join(buildDir, 'bench', 'quorval_dataset'), ['--database', location, '--summary', summary]);
    totals = dayTotals(JSON.parse(readFileSync(summary, 'utf8')));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
  month = busiestPeriods(totals).month;
  browser = await launchBrowser();
  page = await loggedInPage(browser, server);
  await page.locator('#DateEdit1').fill(month.first);
  const old = await page.locator('#Planner1').elementHandle();
  await page.locator('#btnRefresh').click();
  await page.waitForFunction((el) => !el.isConnected, old);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Shows the month of all resources unless it is shown; resolves to the usable figure when
// this call showed it.
let figure = null;
async function showMonth() {
  const ticked = page.locator('#MainMenu1 [data-item="mnuOAAG"][aria-checked="true"]');
  if (await ticked.count() === 0) figure = await timeUntilUsable(page, () => fromMenu(page, 'View', 'Resources this Month'));
}

test('the month of all resources is usable within a second of the answer', async (t) => {
  assert.ok(month.count > 10000, `the busiest month holds ${month.count} occurrences`);
  await showMonth();
  const text = `"O" with ${month.count} items: usable ${figure.usable.toFixed(0)} ms after the answer ` +
    `(first frame painted at ${figure.placed.toFixed(0)} ms; the answer took ${figure.answer.toFixed(0)} ms)`;
  t.diagnostic(text);
  assert.ok(figure.usable < 1000, text);
});

test('each day\'s items are drawn in the row of that day', async () => {
  await showMonth();
  const last = month.last;
  const busiest = [...totals.days.keys()].filter((d) => d >= month.first && d <= last)
    .sort((a, b) => totals.days.get(b).total - totals.days.get(a).total)[0];
  const sampled = [...new Set([month.first, busiest, `${month.first.slice(0, 8)}15`, last])];
  // What a person counts in a day's row: the items drawn there and the "+N" of the hidden ones.
  const rows = await page.locator('#Planner1').evaluate((planner, days) => {
    const labels = [...planner.querySelectorAll('.q-pside:not(.q-pside-r) > div')];
    const items = [...planner.querySelectorAll('.q-pbody > .q-pi')].map((el) => el.getBoundingClientRect());
    const crowds = [...planner.querySelectorAll('.q-pmore')].map((el) => ({ box: el.getBoundingClientRect(), n: Number(el.textContent.trim().slice(1)) }));
    const inRow = (row, box) => box.height > 0 && row.top - 2 <= box.top && box.top < row.bottom - 2 && box.bottom <= row.bottom + 2;
    return days.map((day) => {
      const label = labels.find((el) => el.textContent.trim() === day);
      if (!label) return null;
      const row = label.getBoundingClientRect();
      return items.filter((box) => inRow(row, box)).length + crowds.filter((c) => inRow(row, c.box)).reduce((sum, c) => sum + c.n, 0);
    });
  }, sampled.map((iso) => String(Number(iso.slice(8)))));
  const expected = sampled.map((iso) => occurrencesBetween(totals, iso, iso));
  assert.deepEqual(Object.fromEntries(sampled.map((iso, i) => [iso, rows[i]])), Object.fromEntries(sampled.map((iso, i) => [iso, expected[i]])));
});
