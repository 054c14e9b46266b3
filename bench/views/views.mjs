// The schedule's views timed over HTTP on realistic data: the real server on 127.0.0.1 on a
// generated organisation (100 resources, six months of bookings), one logged-in session
// posting the events a person's clicks post. Each view is shown on its busiest date (the
// busiest day, Sunday-to-Saturday week and month of the data; one-resource views on the
// resource busiest there), warm, and timed over N rounds; every answer must draw exactly the
// occurrences the generator counted for that view. Then a daily series of 365 occurrences is
// saved through the booking editor, the month of all resources is timed in Chromium until the
// page is usable, and 50 sessions each show that month once before the server's memory is read.
//
//   node bench/views/views.mjs --build DIR [--database postgresql://...] [--label sqlite]
//                              [--rounds 7] [--warm 2] [--seed 1] [--sessions 50] [--no-browser]
//                              [--only R,E,O,W,M]
// Exits 1 when an answer draws another number of items than counted, a save is refused or an
// event fails; the speed goals are printed, not enforced.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { HttpSession } from '../../e2e/support/http_session.mjs';
import { keepAliveFetch } from './keep_alive_fetch.mjs';
import { setSettings } from '../../e2e/support/settings.mjs';
import { startServer } from '../server.mjs';
import { busiestPeriods, dayTotals, plannerItemCount } from '../../e2e/support/dataset_counts.mjs';

// ---- options ----------------------------------------------------------------------------------

function options(argv) {
  const o = { build: 'build', database: '', label: '', rounds: 7, warm: 2, seed: 1, sessions: 50, browser: true, only: '',
    medians: '', against: '' };
  for (let i = 0; i < argv.length; i++) {
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--build': o.build = next(); break;
      case '--database': o.database = next(); break;
      case '--label': o.label = next(); break;
      case '--rounds': o.rounds = Number(next()); break;
      case '--warm': o.warm = Number(next()); break;
      case '--seed': o.seed = Number(next()); break;
      case '--sessions': o.sessions = Number(next()); break;
      case '--no-browser': o.browser = false; break;
      case '--only': o.only = next(); break;
      case '--medians': o.medians = next(); break;
      case '--against': o.against = next(); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  if (!(Number.isInteger(o.rounds) && o.rounds >= 1 && o.rounds <= 1000)) throw new Error('--rounds must be between 1 and 1000');
  if (o.only && !/^[REOWM](,[REOWM])*$/.test(o.only)) throw new Error('--only takes view codes such as R,E');
  if (!(Number.isInteger(o.warm) && o.warm >= 0 && o.warm <= 20)) throw new Error('--warm must be between 0 and 20');
  if (!(Number.isInteger(o.sessions) && o.sessions >= 0 && o.sessions <= 500)) throw new Error('--sessions must be between 0 and 500');
  if (!Number.isInteger(o.seed)) throw new Error('--seed must be a whole number');
  o.label ||= o.database ? 'postgresql' : 'sqlite';
  return o;
}

// ---- the data ---------------------------------------------------------------------------------

// Every bench login's password (the load run's) and its hash at the hashing library's minimum
// cost, so the 50 logins of the memory step measure sessions, not password hashing.
const PASSWORD = 'load pass';
const CHEAP_HASH = '$argon2id$v=19$m=8,t=1,p=1$GWJy+rXEVDPgNwmRzCzXbQ$khFudPrp3r+ZdU+7/+dzvpvGY/LlWQ9+bsA2JaWpk7A';
const loginOf = (i) => (i === 0 ? 'bench' : `bench${String(i).padStart(3, '0')}`);

// Writes the organisation with the generator, then the bench logins through the database's
// own command-line client; returns the generator's summary.
function generate(o, location, sqliteFile) {
  const scratch = mkdtempSync(path.join(tmpdir(), 'quorval-views-'));
  try {
    const summaryFile = path.join(scratch, 'summary.json');
    const line = execFileSync(path.resolve(o.build, 'bench', 'quorval_dataset'),
      ['--database', location, '--seed', String(o.seed), '--summary', summaryFile], { encoding: 'utf8' }).trim();
    const summary = JSON.parse(readFileSync(summaryFile, 'utf8'));
    const lines = [];
    for (let i = 0; i <= o.sessions; i++) lines.push(`INSERT INTO Security (LoginID, Password, Level) VALUES ('${loginOf(i)}', '${CHEAP_HASH}', 'S');`);
    const script = `BEGIN;\n${lines.join('\n')}\nCOMMIT;\n`;
    if (sqliteFile) execFileSync('sqlite3', ['-bail', '-cmd', '.timeout 30000', sqliteFile], { input: script });
    else execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', location], { input: script });
    return { line, summary };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

function sqlCount(o, server, sql) {
  const out = o.database
    ? execFileSync('psql', ['-X', '-q', '-A', '-t', '-c', sql, o.database])
    : execFileSync('sqlite3', ['-cmd', '.timeout 30000', path.join(server.home, 'Data', 'PL.sqlite'), sql]);
  return Number(out.toString().trim());
}

// ---- one session ------------------------------------------------------------------------------

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// A logged-in session that posts events and fails loudly on anything but a plain answer.
class BenchSession {
  constructor(url) {
    this.bytes = NaN;
    const send = keepAliveFetch();
    const counting = async (...args) => {
      const response = await send(...args);
      this.bytes = Number(response.headers.get('content-length') ?? NaN);
      return response;
    };
    this.http = new HttpSession(url, { timeoutMs: 60000, fetch: counting });
  }

  async login(loginId) {
    if (!(await this.http.login(loginId, PASSWORD)) || !this.http.control('Planner1')) {
      throw new Error(`${loginId} did not reach the schedule (${this.http.title})`);
    }
  }

  // Posts one event; returns the answer with the HTML it sent (a page or control updates).
  async act(control, event, args = {}, values = {}, { wantPage = false } = {}) {
    const reloads = this.http.reloads;
    const serial = this.http.serial;
    const answer = await this.http.event(control, event, args, values);
    const what = `${control}.${event}${args.item ? ` ${args.item}` : ''}`;
    if (answer.status !== 200) throw new Error(`${what}: HTTP ${answer.status} ${answer.error ?? ''}`);
    if (this.http.reloads !== reloads) throw new Error(`${what}: answered with a reload`);
    if (answer.ignored) throw new Error(`${what}: ignored`);
    if ((answer.alerts ?? []).length > 0) throw new Error(`${what}: alert ${JSON.stringify(answer.alerts)}`);
    if (answer.confirm) throw new Error(`${what}: asks ${JSON.stringify(answer.confirm.text)}`);
    if (wantPage && this.http.serial === serial) throw new Error(`${what}: no new page`);
    answer.html = (answer.page ?? '') + (answer.updates ?? []).map((u) => u.html).join('');
    answer.bytes = this.bytes;
    return answer;
  }

  // The view whose View menu entry is ticked ("N": none, the day of one resource).
  view() {
    return this.http.body.match(/data-item="mnu([A-Z])AAG"[^>]*aria-checked="true"/)?.[1] ?? 'N';
  }

  // The View menu's entry of `code`: from another view it shows that view, from that view
  // it goes back to the day view.
  toggle(code) {
    return this.act('MainMenu1', 'click', { item: `mnu${code}AAG` });
  }

  async showDay() {
    const view = this.view();
    if (view !== 'N') await this.toggle(view);
  }

  // Shows `iso` (the date field takes year-first dates here) and, when given, `resource`.
  async show(iso, resource) {
    const values = { DateEdit1: iso };
    if (resource) {
      const option = this.http.options('cboResource').find((x) => x.text === resource);
      if (!option) throw new Error(`${resource} is not offered in the resource pull-down`);
      values.cboResource = Number(option.value);
    }
    await this.act('btnRefresh', 'click', {}, values, { wantPage: true });
  }

  logout() {
    return this.http.event('btnClose', 'click');
  }
}

// ---- the rows ---------------------------------------------------------------------------------

// Shows `row.code` from the day view `warm + rounds` times, timing the last `rounds`; the
// answer of every round must draw the counted items.
async function timeView(s, row, o) {
  await s.showDay();
  await s.show(row.date, row.resource);
  const times = [];
  let drawn = 0;
  let bytes = 0;
  for (let round = 0; round < o.warm + o.rounds; round++) {
    const answer = await s.toggle(row.code);
    drawn = plannerItemCount(answer.html);
    if (drawn === null) throw new Error(`${row.code}: the answer holds no planner`);
    if (drawn !== row.expected) {
      throw new Error(`${row.code} (${row.what}, ${row.date}): the answer draws ${drawn} items, the generator counted ${row.expected}`);
    }
    if (round >= o.warm) times.push(answer.ms);
    bytes = answer.bytes;
    await s.toggle(row.code);
  }
  return { ...row, drawn, bytes, median: median(times), min: Math.min(...times) };
}

// The round trip of an event the page ignores (a control it does not have): what every row
// pays for HTTP, the session and this client before the server does any work.
async function timeFloor(s, o) {
  const times = [];
  for (let round = 0; round < o.warm + o.rounds; round++) {
    const answer = await s.http.event('NoSuchControl', 'click');
    if (answer.status !== 200 || !answer.ignored) throw new Error(`the floor's event was answered ${JSON.stringify(answer).slice(0, 200)}`);
    if (round >= o.warm) times.push(answer.ms);
  }
  return { median: median(times), min: Math.min(...times) };
}

// A time's option in the editor's From/To pull-downs ("19:00" on the 24-hour clock set here).
function timeOption(s, id, minutes) {
  const text = `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
  const option = s.http.options(id).find((x) => x.text.trim() === text);
  if (!option) throw new Error(`the editor's ${id} offers no ${text}`);
  return Number(option.value);
}

const addDays = (iso, n) => new Date(Date.parse(`${iso}T00:00:00Z`) + n * 86400000).toISOString().slice(0, 10);
// The number of days two date ranges (ISO dates, ends included) share.
const overlapDays = (a1, a2, b1, b2) => {
  const from = a1 > b1 ? a1 : b1;
  const to = a2 < b2 ? a2 : b2;
  return from > to ? 0 : Math.round((Date.parse(to) - Date.parse(from)) / 86400000) + 1;
};

// Saves daily series of 365 occurrences from the data's first day through the editor, each
// conflict-checked against a busy resource's six months: the evening half hours from 19:00
// are free of generated bookings, one series per half hour, then the next resource.
async function timeSave(s, o, server, resources, first) {
  const last = addDays(first, 364);
  const notes = 'views bench series';
  const halfHours = 9;  // 19:00 to 23:30, the end of the scheduler day
  const times = [];
  let bytes = 0;
  await s.showDay();
  for (let round = 0; round < o.warm + o.rounds; round++) {
    const resource = resources[Math.floor(round / halfHours) % resources.length];
    const from = 19 * 60 + (round % halfHours) * 30;
    await s.show(first, resource);
    await s.act('btnAdd', 'click', {}, {}, { wantPage: true });
    if (!s.http.control('bitbtnOK')) throw new Error(`the editor did not open (${s.http.title})`);
    await s.act('rgFrequency', 'click', {}, { rgFrequency: 1 });
    const answer = await s.act('bitbtnOK', 'click', {}, {
      cboResource: resource, DateEdit1: first, cboFrom: timeOption(s, 'cboFrom', from), cboTo: timeOption(s, 'cboTo', from + 30),
      rgFrequency: 1, RadioButton1: false, RadioButton2: true, dedtUntill: last, edtNotes: notes,
    }, { wantPage: true });
    if (!s.http.control('Planner1')) throw new Error(`the save did not go back to the schedule (${s.http.title})`);
    if (round >= o.warm) times.push(answer.ms);
    bytes = answer.bytes;
  }
  const stored = sqlCount(o, server, `SELECT count(*) FROM Bookings WHERE Notes = '${notes}' AND StartDate = '${first}' AND EndDate = '${last}';`);
  if (stored !== o.warm + o.rounds) throw new Error(`${o.warm + o.rounds} series saved, ${stored} stored from ${first} to ${last}`);
  return { code: 'save', what: 'daily series of 365, conflict-checked', date: first, resource: resources[0], drawn: 365, expected: 365,
    bytes, median: median(times), min: Math.min(...times), series: stored, last };
}

// The month of all resources in Chromium: from the answer's arrival to the page usable.
async function timeBrowser(server, month, rounds) {
  const { launchBrowser } = await import('../../e2e/support/browser.mjs');
  const { logIn } = await import('../../e2e/support/session.mjs');
  const { fromMenu } = await import('../../e2e/support/menus.mjs');
  const { timeUntilUsable } = await import('../../e2e/support/usable.mjs');
  const browser = await launchBrowser();
  try {
    const page = await (await browser.newContext({ viewport: { width: 1280, height: 1000 } })).newPage();
    await page.goto(server.url);
    await logIn(page, loginOf(0), PASSWORD);
    await page.locator('#DateEdit1').fill(month);
    const old = await page.locator('#Planner1').elementHandle();
    await page.locator('#btnRefresh').click();
    await page.waitForFunction((el) => !el.isConnected, old);
    const figures = [];
    for (let round = 0; round < rounds; round++) {
      figures.push(await timeUntilUsable(page, () => fromMenu(page, 'View', 'Resources this Month')));
      const shown = await page.locator('#Planner1').elementHandle();
      await fromMenu(page, 'View', 'Resources this Month');
      await page.waitForFunction((el) => !el.isConnected, shown);
    }
    await page.locator('#btnClose').click();
    return figures;
  } finally {
    await browser.close();
  }
}

// `count` fresh sessions, each logged in and shown the month of all resources once (two at a
// time); then the server's resident memory.
async function memory(server, o, month, expected) {
  let next = 1;
  const one = async () => {
    while (next <= o.sessions) {
      const s = new BenchSession(server.url);
      await s.login(loginOf(next++));
      await s.show(month);
      const drawn = plannerItemCount((await s.toggle('O')).html);
      if (drawn !== expected) throw new Error(`memory step: "O" draws ${drawn} items, the generator counted ${expected}`);
    }
  };
  await Promise.all([one(), one()]);
  const status = readFileSync(`/proc/${server.pid}/status`, 'utf8');
  const kb = (key) => Number(status.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm'))?.[1]);
  // Pages of a file mapped by several connections count once per mapping in VmRSS, so the
  // parts are shown apart: heap and stacks, and mapped files (program, libraries, database).
  return { rss: kb('VmRSS') / 1024, hwm: kb('VmHWM') / 1024, anon: kb('RssAnon') / 1024, file: kb('RssFile') / 1024 };
}

// ---- the report -------------------------------------------------------------------------------

const GOALS = { R: 8, E: 25, O: 80, W: 2, M: 2, save: 5 };
const loadavg = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

function printTable(o, generated, rows, loads, floor) {
  console.log(`\n${o.label}: ${generated.line}`);
  console.log(`warm ${o.warm} rounds, then median and minimum of ${o.rounds}; load average (1/5/15 min) ${loads.join(' → ')}`);
  console.log(`an ignored event's round trip, in every row below: median ${floor.median.toFixed(2)} ms, minimum ${floor.min.toFixed(2)} ms`);
  // Another database's medians of the same run (PostgreSQL is held to within twice SQLite's).
  const saved = o.against && existsSync(o.against) ? readFileSync(o.against, 'utf8').trim() : '';
  const against = saved ? JSON.parse(saved) : null;
  console.log('view  what                                   date        resource   items  counted  answer KB  median ms   min ms  goal ms' +
    (against ? `   × ${against.label} (goal ≤ 2)` : ''));
  for (const r of rows) {
    const met = r.median < GOALS[r.code] || (r.code === 'save' && r.median <= GOALS.save);
    const ratio = against?.medians?.[r.code] ? r.median / against.medians[r.code] : null;
    console.log(`${r.code.padEnd(5)} ${r.what.padEnd(38)} ${r.date}  ${(r.resource ?? 'all').padEnd(9)} ${String(r.drawn).padStart(6)} ` +
      `${String(r.expected).padStart(8)} ${(r.bytes / 1024).toFixed(1).padStart(10)} ${r.median.toFixed(1).padStart(10)} ` +
      `${r.min.toFixed(1).padStart(8)}  ${r.code === 'save' ? '≤' : '<'} ${GOALS[r.code]} ${met ? 'met' : 'MISSED'}` +
      (ratio === null ? '' : `   ${ratio.toFixed(2)} ${ratio <= 2 ? 'met' : 'MISSED'}`));
  }
  if (o.medians) {
    writeFileSync(o.medians, JSON.stringify({ label: o.label, medians: Object.fromEntries(rows.map((r) => [r.code, r.median])) }));
  }
}

async function main() {
  const o = options(process.argv.slice(2));
  const program = path.resolve(o.build, 'quorval');
  for (const p of [program, path.resolve(o.build, 'bench', 'quorval_dataset')]) {
    if (!existsSync(p)) throw new Error(`${p} is missing: build it first`);
  }
  let generated;
  const started = performance.now();
  if (o.database) generated = generate(o, o.database);
  const server = await startServer(program, {
    database: o.database,
    homePrefix: 'quorval-views-home-',
    prepareHome: (home) => {
      mkdirSync(path.join(home, 'Data'));
      // Dates typed year first and a 24-hour clock, so the bench writes dates and times plainly.
      setSettings(home, { Locale: { TwentyFourHourClock: '1', ShortDateFormat: 'yyyy-MM-dd', DateSeparator: '-' } });
      if (!o.database) {
        const file = path.join(home, 'Data', 'PL.sqlite');
        generated = generate(o, file, file);
      }
    },
  });
  console.log(`${o.label}: data written and server started in ${((performance.now() - started) / 1000).toFixed(1)} s`);
  let failed = false;
  try {
    const totals = dayTotals(generated.summary);
    const p = busiestPeriods(totals);
    const rows = [
      { code: 'R', what: 'all resources, busiest day', date: p.day.first, expected: p.day.count },
      { code: 'E', what: 'all resources, busiest week', date: p.week.first, expected: p.week.count },
      { code: 'O', what: 'all resources, busiest month', date: p.month.first, expected: p.month.count },
      { code: 'W', what: 'one resource, its busiest week', date: p.week.first, resource: p.week.resource, expected: p.week.resourceCount },
      { code: 'M', what: 'one resource, its busiest month', date: p.month.first, resource: p.month.resource, expected: p.month.resourceCount },
    ];
    const loads = [loadavg()];
    const s = new BenchSession(server.url);
    await s.login(loginOf(0));
    const measured = [];
    const floor = await timeFloor(s, o);
    // With --only, just those views are timed: for profiling the server (its pid is printed).
    if (o.only) {
      console.log(`${o.label}: server pid ${server.pid}`);
      for (const row of rows.filter((r) => o.only.split(',').includes(r.code))) measured.push(await timeView(s, row, o));
      printTable(o, generated, measured, [...loads, loadavg()], floor);
      return;
    }
    for (const row of rows) measured.push(await timeView(s, row, o));
    const save = await timeSave(s, o, server, p.resourcesByLoad, totals.first);
    measured.push(save);
    // The month now holds the saved series' days too.
    const monthCount = p.month.count + save.series * overlapDays(p.month.first, p.month.last, save.date, save.last);
    loads.push(loadavg());
    await s.logout();
    printTable(o, generated, measured, loads, floor);
    if (o.browser) {
      const figures = await timeBrowser(server, p.month.first, 3);
      const usable = figures.map((f) => f.usable);
      console.log(`browser: "O" (${monthCount} items) usable ${median(usable).toFixed(0)} ms after the answer (median of ${figures.length}, ` +
        `worst ${Math.max(...usable).toFixed(0)}; first frame painted ${median(figures.map((f) => f.placed)).toFixed(0)} ms; ` +
        `the answer as the browser timed it ${median(figures.map((f) => f.answer)).toFixed(0)} ms): goal < 1000 ${Math.max(...usable) < 1000 ? 'met' : 'MISSED'}`);
    }
    if (o.sessions > 0) {
      const m = await memory(server, o, p.month.first, monthCount);
      console.log(`memory: ${o.sessions} sessions, each shown "O" once: VmRSS ${m.rss.toFixed(0)} MB ` +
        `(anonymous ${m.anon.toFixed(0)} MB, mapped files ${m.file.toFixed(0)} MB), peak (VmHWM) ${m.hwm.toFixed(0)} MB: ` +
        `goal < 300 MB ${m.rss < 300 ? 'met' : 'MISSED'}; load average ${loadavg()}`);
    }
  } catch (error) {
    console.log(`${o.label}: FAILED: ${error.message}`);
    failed = true;
  } finally {
    const { code } = await server.stop();
    if (code !== 0) console.log(`server exit code ${code}\n${server.log().slice(-2000)}`);
  }
  process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
  console.error(`views: ${error.message}`);
  process.exitCode = 2;
});
