// Load run of the real server over plain HTTP: N browser sessions at once, each logged in as
// its own user, switching views, stepping dates, saving bookings through the editor and
// moving them in the planner, with a person's think time between actions. Prints requests/s
// and p50/p99 per action kind, errors and refusals; exits 1 when any request failed.
//
//   node bench/load/load.mjs --build DIR [--seconds 60] [--sessions 50] [--think 100-500]
//                            [--ramp S] [--plain-passwords] [--database postgresql://...]
//                            [--label sqlite] [--json FILE]
// --ramp (default 10 s, at most a sixth of the run) spreads the sessions' arrivals (page and
// login) over the run's first seconds, as people arriving: every login costs a password hash,
// so fifty at one instant would measure little else.
import { execFileSync } from 'node:child_process';
import { writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { HttpSession, attrOf } from '../../e2e/support/http_session.mjs';
import { startServer } from '../server.mjs';

// ---- options ----------------------------------------------------------------------------------

function options(argv) {
  const o = { build: 'build', seconds: 60, sessions: 50, thinkMin: 100, thinkMax: 500, ramp: null, plainPasswords: false, database: '', label: '', json: '' };
  for (let i = 0; i < argv.length; i++) {
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--build': o.build = next(); break;
      case '--seconds': o.seconds = Number(next()); break;
      case '--sessions': o.sessions = Number(next()); break;
      case '--think': {
        const [min, max] = next().split('-').map(Number);
        o.thinkMin = min;
        o.thinkMax = max ?? min;
        break;
      }
      case '--ramp': o.ramp = Number(next()); break;
      case '--plain-passwords': o.plainPasswords = true; break;
      case '--database': o.database = next(); break;
      case '--label': o.label = next(); break;
      case '--json': o.json = next(); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  if (!(o.seconds > 0 && o.seconds <= 3600)) throw new Error('--seconds must be between 1 and 3600');
  if (!(o.sessions >= 1 && o.sessions <= 500)) throw new Error('--sessions must be between 1 and 500');
  if (!(o.thinkMin >= 0 && o.thinkMax >= o.thinkMin)) throw new Error('--think must be MIN-MAX milliseconds');
  o.ramp ??= Math.min(10, o.seconds / 6);
  if (!(o.ramp >= 0 && o.ramp < o.seconds)) throw new Error('--ramp must be at least 0 and less than --seconds');
  o.label ||= o.database ? 'postgresql' : 'sqlite';
  return o;
}

// ---- the server -------------------------------------------------------------------------------

// startServer: see ../server.mjs.

// Every load user's password, and its hash at the hashing library's minimum cost: stored as
// is, a login checks it in microseconds. With --plain-passwords the users are stored with the
// password in the clear instead, so each first login hashes it at the server's full cost
// (a fraction of a second of a core and tens of MiB each): that measures the arrivals' storm
// of password hashes rather than the schedule.
const PASSWORD = 'load pass';
const CHEAP_HASH = '$argon2id$v=19$m=8,t=1,p=1$GWJy+rXEVDPgNwmRzCzXbQ$khFudPrp3r+ZdU+7/+dzvpvGY/LlWQ9+bsA2JaWpk7A';

// Rows the run needs, written through the database's own command-line client: one resource
// and one user per session, so each session's saves meet no one else's.
function seed(server, o) {
  const { database, sessions } = o;
  const stored = o.plainPasswords ? PASSWORD : CHEAP_HASH;
  const lines = [];
  for (let i = 1; i <= sessions; i++) {
    const n = String(i).padStart(3, '0');
    lines.push(`INSERT INTO Resources (Resource, Capacity, Category, Active) VALUES ('Load Room ${n}', 10, 'Load', TRUE);`);
    lines.push(`INSERT INTO Security (LoginID, Password, Level) VALUES ('load${n}', '${stored}', 'S');`);
  }
  lines.push("INSERT INTO Topics (Topic, Duration) VALUES ('Load test', 0);");
  const script = `BEGIN;\n${lines.join('\n')}\nCOMMIT;\n`;
  if (database) {
    execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', database], { input: script });
  } else {
    execFileSync('sqlite3', ['-bail', '-cmd', '.timeout 30000', path.join(server.home, 'Data', 'PL.sqlite')], { input: script });
  }
}

// How many bookings the run's resources hold now, read through the same client.
function countBookings(server, database) {
  const sql = "SELECT count(*) FROM bookings WHERE Resource LIKE 'Load Room %';";
  const out = database
    ? execFileSync('psql', ['-X', '-q', '-A', '-t', '-c', sql, database])
    : execFileSync('sqlite3', ['-cmd', '.timeout 30000', path.join(server.home, 'Data', 'PL.sqlite'), sql]);
  return Number(out.toString().trim());
}

// ---- measuring --------------------------------------------------------------------------------

class Stats {
  constructor() {
    this.kinds = new Map();
    this.requests = 0;
    this.errors = 0;
    this.refused = 0;
    this.saved = 0;
    this.firstErrors = [];
  }
  // Times are kept with when they were taken, so the arrivals (and their password hashes)
  // can be told from the steady state.
  record(kind, ms) {
    if (!this.kinds.has(kind)) this.kinds.set(kind, { times: [], errors: 0, refused: 0 });
    this.kinds.get(kind).times.push([performance.now(), ms]);
    this.requests += 1;
  }
  error(kind, what) {
    if (!this.kinds.has(kind)) this.kinds.set(kind, { times: [], errors: 0, refused: 0 });
    this.kinds.get(kind).errors += 1;
    this.errors += 1;
    if (this.firstErrors.length < 10) this.firstErrors.push(`${kind}: ${what}`);
  }
  refuse(kind) {
    this.kinds.get(kind).refused += 1;
    this.refused += 1;
  }
}

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// ---- one session ------------------------------------------------------------------------------

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const SLOTS_PER_DAY = 16;  // saves take the even slots 0, 2, ... 30; a move flips to the odd neighbour

// Refusals a busy schedule may give a save or a move; anything else in an alert is an error.
const REFUSALS = [/conflict/i, /already booked/i, /not available/i, /double/i, /cannot be moved/i];

function formatDate(date, format) {
  const [y, m, d] = [date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate()];
  const pad = (n, w) => String(n).padStart(w, '0');
  return format.replace(/yyyy|yy|mm|m|dd|d/g, (t) => ({
    yyyy: pad(y, 4), yy: pad(y % 100, 2), mm: pad(m, 2), m: String(m), dd: pad(d, 2), d: String(d),
  })[t]);
}

class LoadSession {
  constructor(index, url, o, stats, deadline) {
    this.n = String(index + 1).padStart(3, '0');
    this.http = new HttpSession(url, { timeoutMs: 15000 });
    this.o = o;
    this.stats = stats;
    this.deadline = deadline;
    this.saves = 0;
    // Bookings start a few weeks ahead, the same days for every session (each has its own resource).
    const now = new Date();
    this.firstDay = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate() + 28));
  }

  think() {
    const { thinkMin, thinkMax } = this.o;
    return sleep(thinkMin + Math.random() * (thinkMax - thinkMin));
  }

  // Posts one event and files its time under `kind`; returns the answer or null on a failure.
  async act(kind, control, event, args = {}, values = {}, { mayRefuse = false, wantPage = false } = {}) {
    const reloadsBefore = this.http.reloads;
    const serialBefore = this.http.serial;
    let answer;
    try {
      answer = await this.http.event(control, event, args, values);
    } catch (error) {
      this.stats.error(kind, `${control}.${event}: ${error.message}`);
      return null;
    }
    this.stats.record(kind, answer.ms);
    if (answer.status !== 200) {
      this.stats.error(kind, `${control}.${event}: HTTP ${answer.status} ${answer.error ?? ''}`);
      return null;
    }
    if (this.http.reloads !== reloadsBefore) {
      this.stats.error(kind, `${control}.${event}: answered with a reload`);
      return null;
    }
    if (answer.ignored) {
      this.stats.error(kind, `${control}.${event}: ignored (the control takes no events here)`);
      return null;
    }
    const alerts = answer.alerts ?? [];
    if (alerts.length > 0) {
      if (mayRefuse && alerts.every((a) => REFUSALS.some((r) => r.test(a)))) {
        this.stats.refuse(kind);
        return null;
      }
      this.stats.error(kind, `${control}.${event}: alert ${JSON.stringify(alerts)}`);
      return null;
    }
    if (wantPage && this.http.serial === serialBefore) {
      this.stats.error(kind, `${control}.${event}: no new page`);
      return null;
    }
    return answer;
  }

  async start() {
    const started = performance.now();
    try {
      await this.http.get();
      this.stats.record('page', performance.now() - started);
    } catch (error) {
      this.stats.error('page', error.message);
      return false;
    }
    const loginStarted = performance.now();
    let ok = false;
    try {
      ok = await this.http.login(`load${this.n}`, PASSWORD);
    } catch (error) {
      this.stats.error('login', error.message);
      return false;
    }
    this.stats.record('login', performance.now() - loginStarted);
    this.loggedInAt = performance.now();
    if (!ok || !this.http.control('Planner1')) {
      this.stats.error('login', `load${this.n} did not reach the schedule (${this.http.title})`);
      return false;
    }
    const resource = this.http.options('cboResource').find((o) => o.text === `Load Room ${this.n}`);
    if (!resource) {
      this.stats.error('login', `Load Room ${this.n} is not offered`);
      return false;
    }
    if (!(await this.act('view', 'cboResource', 'change', {}, { cboResource: Number(resource.value) }))) return false;
    // The editor's date field tells the date format the schedule's date field takes too.
    if (!(await this.act('editor', 'btnAdd', 'click', {}, {}, { wantPage: true }))) return false;
    this.dateFormat = attrOf(this.http.control('DateEdit1')?.tag ?? '', 'data-format');
    if (!this.dateFormat) {
      this.stats.error('editor', 'the editor has no date format');
      return false;
    }
    return (await this.act('editor', 'bitbtnCancel', 'click', {}, {}, { wantPage: true })) !== null;
  }

  left() {
    return this.deadline - performance.now();
  }

  async run(arrival) {
    await sleep(arrival);
    if (!(await this.start())) return;
    const views = ['btnWAAG', 'btnMAAG', 'btnRAAG'];
    // Each round ends where it began, on the day view, so a failed step only loses its round.
    for (let round = 0; round < 100000 && this.left() > 0; round++) {
      await this.think();
      const view = views[round % views.length];
      if (!(await this.act('view', view, 'click'))) return this.recover();
      await this.think();
      if (!(await this.act('navigate', 'btnNextDate', 'click'))) return this.recover();
      await this.think();
      if (!(await this.act('navigate', 'btnPrevDate', 'click'))) return this.recover();
      await this.think();
      if (!(await this.act('view', view, 'click'))) return this.recover();
      if (this.left() <= 0) break;
      await this.think();
      if (!(await this.saveOne())) continue;
      await this.think();
      await this.moveOne();
    }
  }

  // A session whose page is no longer the one it expects stops: the error is counted already.
  recover() {}

  // Shows the save's day, opens the editor there and saves the next free even slot.
  async saveOne() {
    const slot = (this.saves % SLOTS_PER_DAY) * 2;
    const day = new Date(this.firstDay.getTime() + Math.floor(this.saves / SLOTS_PER_DAY) * 86400000);
    this.saves += 1;
    this.day = day;
    if (!(await this.act('view', 'btnRefresh', 'click', {}, { DateEdit1: formatDate(day, this.dateFormat) }))) return false;
    await this.think();
    if (!(await this.act('editor', 'btnAdd', 'click', {}, {}, { wantPage: true }))) return false;
    if (!this.http.control('bitbtnOK')) {
      this.stats.error('editor', `the editor did not open (${this.http.title})`);
      return false;
    }
    await this.think();
    const saved = await this.act('save', 'bitbtnOK', 'click', {}, {
      cboFrom: slot, cboTo: slot + 1, edtNotes: `load ${this.n}`,
    }, { mayRefuse: true });
    if (!saved) {
      // A refused save leaves the editor open: back to the schedule.
      if (this.http.control('bitbtnCancel')) await this.act('editor', 'bitbtnCancel', 'click', {}, {}, { wantPage: true });
      return false;
    }
    this.stats.saved += 1;
    if (!this.http.control('Planner1')) {
      this.stats.error('save', `the schedule did not come back after a save (${this.http.title})`);
      return false;
    }
    return true;
  }

  // Moves one of the day's bookings to the other slot of its pair (one row down or up).
  async moveOne() {
    const items = [...this.http.body.matchAll(/<div id="Planner1-i(\d+)" class="q-pi[^"]*" data-i="\d+" style="--c:(\d+);--b:(\d+);--e:(\d+)/g)]
      .map(([, i, c, b, e]) => ({ item: Number(i), column: Number(c), begin: Number(b), end: Number(e) }));
    if (items.length === 0) {
      this.stats.error('move', 'no booking in the day view to move');
      return;
    }
    const target = items[Math.floor(Math.random() * items.length)];
    const step = target.begin % 2 === 0 ? 1 : -1;
    const moved = await this.act('move', 'Planner1', 'itemmove', {
      item: target.item, column: target.column, begin: target.begin + step, end: target.end + step,
    }, {}, { mayRefuse: true });
    const now = moved && this.http.control(`Planner1-i${target.item}`)?.tag.match(/--b:(\d+)/);
    if (moved && Number(now?.[1]) !== target.begin + step) this.stats.error('move', 'the moved item is not where it was dropped');
  }
}

// ---- the run ----------------------------------------------------------------------------------

// Page and login times are reported in full; the others from `steadyFrom` on (the end of
// the arrivals), when every session is in its loop.
function report(o, stats, elapsedS, steadyFrom, startedAt) {
  const rows = [];
  const order = ['page', 'login', 'view', 'navigate', 'editor', 'save', 'move'];
  const kinds = [...stats.kinds.keys()].sort((a, b) => order.indexOf(a) - order.indexOf(b));
  for (const kind of kinds) {
    const k = stats.kinds.get(kind);
    const arrival = kind === 'page' || kind === 'login';
    const sorted = k.times.filter(([at]) => arrival || at >= steadyFrom).map(([, ms]) => ms).sort((a, b) => a - b);
    rows.push({ kind, count: sorted.length, p50: percentile(sorted, 50), p99: percentile(sorted, 99), max: sorted.at(-1) ?? NaN, errors: k.errors, refused: k.refused });
  }
  const fmt = (v) => (Number.isNaN(v) ? '-' : v.toFixed(1));
  console.log(`\n${o.label}: ${o.sessions} sessions arriving over ${o.ramp} s, ${elapsedS.toFixed(1)} s, think ${o.thinkMin}-${o.thinkMax} ms`);
  console.log(`times of the steady state from ${((steadyFrom - startedAt) / 1000).toFixed(1)} s on (page and login: all)`);
  console.log('action      count   p50 ms   p99 ms   max ms  errors  refused');
  for (const r of rows) {
    console.log(`${r.kind.padEnd(10)} ${String(r.count).padStart(6)} ${fmt(r.p50).padStart(8)} ${fmt(r.p99).padStart(8)} ${fmt(r.max).padStart(8)} ${String(r.errors).padStart(7)} ${String(r.refused).padStart(8)}`);
  }
  const steadyCount = rows.filter((r) => r.kind !== 'page' && r.kind !== 'login').reduce((n, r) => n + r.count, 0);
  const steadyRate = steadyCount / ((startedAt + elapsedS * 1000 - steadyFrom) / 1000);
  const rate = stats.requests / elapsedS;
  console.log(`requests: ${stats.requests} (${rate.toFixed(1)}/s overall, ${steadyRate.toFixed(1)}/s steady), errors: ${stats.errors}, refused: ${stats.refused}, bookings saved: ${stats.saved}`);
  for (const e of stats.firstErrors) console.log(`  first errors: ${e}`);
  const p99 = (kind) => rows.find((r) => r.kind === kind)?.p99 ?? 0;
  const viewsOk = Math.max(p99('view'), p99('navigate')) < 100;
  const savesOk = Math.max(p99('save'), p99('move')) < 150;
  console.log(`goals: errors 0 ${stats.errors === 0 ? 'met' : 'MISSED'}; view p99 < 100 ms ${viewsOk ? 'met' : 'MISSED'}; save/move p99 < 150 ms ${savesOk ? 'met' : 'MISSED'}`);
  return { label: o.label, sessions: o.sessions, seconds: elapsedS, requests: stats.requests, rate, steadyRate, errors: stats.errors, refused: stats.refused, rows };
}

async function main() {
  const o = options(process.argv.slice(2));
  const program = path.resolve(o.build, 'quorval');
  if (!existsSync(program)) throw new Error(`${program} is missing: build the target quorval first`);
  const server = await startServer(program, { database: o.database, homePrefix: 'quorval-load-home-' });
  let result;
  try {
    seed(server, o);
    const stats = new Stats();
    const cpuBefore = server.cpuSeconds();
    const clientBefore = process.cpuUsage();
    const started = performance.now();
    const deadline = started + o.seconds * 1000;
    const sessions = Array.from({ length: o.sessions }, (_, i) => new LoadSession(i, server.url, o, stats, deadline));
    // A hard stop well past the deadline, in case a request hangs beyond its own limit.
    let hardStop;
    const stopped = new Promise((resolve) => { hardStop = setTimeout(() => resolve('hard stop'), (o.seconds + 60) * 1000); });
    const outcome = await Promise.race([Promise.all(sessions.map((s, i) => s.run((i * o.ramp * 1000) / o.sessions))), stopped]);
    clearTimeout(hardStop);
    if (outcome === 'hard stop') stats.error('run', 'sessions still busy 60 s past the end');
    // Every save the server confirmed is in the database, and nothing more.
    const stored = countBookings(server, o.database);
    if (stored !== stats.saved) stats.error('save', `${stats.saved} saves confirmed, ${stored} bookings stored`);
    const lastArrival = Math.max(started + o.ramp * 1000, ...sessions.map((s) => s.loggedInAt ?? 0));
    result = report(o, stats, (performance.now() - started) / 1000, lastArrival, started);
    const cpu = server.cpuSeconds() - cpuBefore;
    result.serverCpuSeconds = cpu;
    const client = process.cpuUsage(clientBefore);
    const clientCpu = (client.user + client.system) / 1e6;
    result.clientCpuSeconds = clientCpu;
    // A busy client delays its own timing: its share of a core is printed with the server's.
    console.log(`server CPU: ${cpu.toFixed(1)} s, ${((cpu * 1000) / stats.requests).toFixed(2)} ms per request; ` +
      `load client CPU: ${clientCpu.toFixed(1)} s (${((clientCpu / result.seconds) * 100).toFixed(0)}% of a core)`);
  } finally {
    const { code } = await server.stop();
    if (code !== 0) console.log(`server exit code ${code}\n${server.log().slice(-2000)}`);
  }
  if (o.json) writeFileSync(o.json, JSON.stringify(result, null, 2));
  process.exitCode = result.errors === 0 ? 0 : 1;
}

main().catch((error) => {
  console.error(`load: ${error.message}`);
  process.exitCode = 2;
});
