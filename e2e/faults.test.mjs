// Faults the server must live through, on the real program over plain HTTP: killed in the
// middle of a stream of saves, its disk full or its database files unwritable during a save,
// its PostgreSQL stopped under load, and a damaged table file. After each, what was
// acknowledged is stored, nothing is half-written, and the server serves again.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn, spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { DAY, TODAY, formatDate, todayUtc } from './support/dates.mjs';
import { HttpSession, attrOf } from './support/http_session.mjs';
import { until } from './support/waiting.mjs';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');
const program = path.join(buildDir, 'quorval');
const pgBin = process.env.PG_BIN ?? '/usr/lib/postgresql/15/bin';
// The whole suite runs once more on PostgreSQL; the SQLite faults were covered by then.
const postgresPass = Boolean(process.env.QUORVAL_E2E_PG);
const sqliteOnly = postgresPass ? 'SQLite file faults run in the SQLite pass of the suite' : false;

const cleanups = [];
after(async () => {
  for (const cleanup of cleanups.reverse()) await cleanup();
});

function tempDir(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  cleanups.push(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// ---- the server --------------------------------------------------------------------------------

// Starts the program on `home` (kept between starts), optionally run by `wrap` (a command whose
// last act is to exec the program, so the process id stays the program's). Resolves once it
// listens: { url, pid, log(), exited, stop(), kill() }.
async function startServer(home, { database, wrap = [] } = {}) {
  const args = ['--home', home, '--port', '0', '--console', '--today', TODAY, ...(database ? ['--database', database] : [])];
  const [command, ...rest] = [...wrap, program, ...args];
  const child = spawn(command, rest, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.on('data', (chunk) => { out += chunk; });
  child.stderr.on('data', (chunk) => { out += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const alive = () => child.exitCode === null && child.signalCode === null;
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not listen within 30 s: ${out}`)), 30000);
    child.stdout.on('data', () => {
      const match = out.match(/^Listening on port: (\d+)$/m);
      if (match) { clearTimeout(timer); resolve(Number(match[1])); }
    });
    exited.then(({ code, signal }) => { clearTimeout(timer); reject(new Error(`the server ended (${code ?? signal}): ${out}`)); });
  });
  const server = {
    url: `http://127.0.0.1:${port}/`,
    pid: child.pid,
    log: () => out,
    exited,
    alive,
    async stop() { if (alive()) child.kill('SIGTERM'); return exited; },
    async kill() { if (alive()) child.kill('SIGKILL'); return exited; },
  };
  cleanups.push(() => server.kill());
  return server;
}

// A home whose settings make every booking of a room with a mail address leave a notice in
// the outbox (delivery fails at once: nothing listens on the discard port).
function newHome(prefix) {
  const home = tempDir(prefix);
  mkdirSync(path.join(home, 'Data'));
  writeFileSync(path.join(home, 'Data', 'Plenara.Ini'), settingsText);
  return home;
}
const settingsText = '[MailOptions]\r\nHostAddress=127.0.0.1\r\nSMTPPort=9\r\nDefaultFromEMailAddress=quorval@example.com\r\nRemindResourceContact=1\r\n';

// Rooms "Room 0".."Room n-1" (the even ones with a mail address), kits "Kit 0".."Kit n-1",
// and the topic "Meet".
function seedStatements(rooms) {
  const statements = ["INSERT INTO Topics (Topic, Duration) VALUES ('Meet', 0)"];
  for (let k = 0; k < rooms; k++) {
    const mail = k % 2 === 0 ? `'room${k}@example.com'` : 'NULL';
    statements.push(`INSERT INTO Resources (Resource, Capacity, Category, EmailContacts, Active) VALUES ('Room ${k}', 20, 'Rooms', ${mail}, TRUE)`);
    statements.push(`INSERT INTO Resources (Resource, Capacity, Category, Active) VALUES ('Kit ${k}', 0, 'Equipment', TRUE)`);
  }
  return statements;
}

const lowerKeys = (row) => Object.fromEntries(Object.entries(row).map(([k, v]) => [k.toLowerCase(), v]));

// Rows of a query on a SQLite database file, as objects with lower-case column names.
function sqliteRows(file, sql) {
  const out = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 10000', file, sql]).toString().trim();
  return out ? JSON.parse(out).map(lowerKeys) : [];
}

// The same on a PostgreSQL database (names there are stored in lower case).
function pgRows(url, sql) {
  const out = execFileSync('psql', ['-X', '-A', '-t', '-q', '-v', 'ON_ERROR_STOP=1', url, '-c',
    /^\s*select/i.test(sql) ? `SELECT json_agg(t) FROM (${sql}) t` : sql]).toString().trim();
  return out ? JSON.parse(out) ?? [] : [];
}

// Resolves once `condition` holds; fails naming `what` after 30 s.

// ---- acting as a person over HTTP --------------------------------------------------------------

// Bookings lie a few weeks ahead, so no rule about the past gets in the way.
const firstDay = new Date(todayUtc().getTime() + 21 * DAY);

// The value of the time list entry for h:00, in the 24-hour or the AM/PM form.
function timeOption(session, id, hour) {
  const h12 = hour % 12 === 0 ? 12 : hour % 12;
  const option = session.options(id).find((o) => new RegExp(`^0?${hour}:00$`).test(o.text.trim()) ||
    new RegExp(`^0?${h12}:00\\s*${hour < 12 ? 'A' : 'P'}`, 'i').test(o.text.trim()));
  assert.ok(option, `no entry for ${hour}:00 in ${id}`);
  return Number(option.value);
}

async function logIn(server) {
  const session = new HttpSession(server.url);
  assert.ok(await session.login('Administrator', 'tulip'), `login: ${session.title}`);
  return session;
}

// `count` sessions of the Administrator, logged in one after another: logins of one account
// sent at the same moment all count against its login throttle until each has succeeded.
async function logInSessions(server, count) {
  const sessions = [];
  for (let k = 0; k < count; k++) sessions.push(await logIn(server));
  return sessions;
}

// Opens the editor from the schedule, fills it and saves. { saved } is true when the schedule
// came back without an alert; `alerts` holds what the person was told.
async function saveBooking(session, { room, day, hour, notes, equipment = '' }) {
  // The schedule's resource is the one the editor starts with ("Find available" opens none).
  const shown = session.options('cboResource').find((o) => o.text === room);
  const opened = await session.event('btnAdd', 'click', {}, shown ? { cboResource: Number(shown.value) } : {});
  if (!session.control('bitbtnOK')) return { saved: false, alerts: opened.alerts ?? [`no editor (${opened.status})`] };
  const format = attrOf(session.control('DateEdit1').tag, 'data-format');
  const answer = await session.event('bitbtnOK', 'click', {}, {
    cboResource: room,
    DateEdit1: formatDate(new Date(firstDay.getTime() + day * DAY), format),
    cboFrom: timeOption(session, 'cboFrom', hour),
    cboTo: timeOption(session, 'cboTo', hour + 1),
    cboTopic: Number(session.options('cboTopic').find((o) => o.text === 'Meet').value),
    edtNotes: notes,
    edtEquipment: equipment,
  });
  const saved = answer.status === 200 && !(answer.alerts?.length) && session.control('Planner1') !== null;
  if (!saved && session.control('bitbtnCancel')) await session.event('bitbtnCancel', 'click');
  return { saved, alerts: answer.alerts ?? [] };
}

// What a person sees of the schedule: an answer to Refresh, with its alerts.
async function refresh(session) {
  const answer = await session.event('btnRefresh', 'click');
  return { status: answer.status, alerts: answer.alerts ?? [], planner: session.control('Planner1') !== null };
}

// ---- the stored rows agree ---------------------------------------------------------------------

// Checks the rows of a database against the saves that were tried: every acknowledged booking is
// stored once, nothing else is, and the audit, equipment and outbox rows belong to stored
// bookings and are all there. `rows(sql)` runs a query; `tried` maps notes to { equipment, mailed }.
function assertConsistent(rows, tried, acknowledged) {
  const bookings = rows('SELECT ID, Notes FROM Bookings ORDER BY ID');
  const byNotes = new Map();
  for (const b of bookings) {
    assert.ok(tried.has(b.notes), `a booking nobody saved: ${b.notes}`);
    assert.ok(!byNotes.has(b.notes), `stored twice: ${b.notes}`);
    byNotes.set(b.notes, Number(b.id));
  }
  for (const notes of acknowledged) assert.ok(byNotes.has(notes), `acknowledged but not stored: ${notes}`);

  const audit = rows('SELECT ActionCode FROM Audit');
  assert.equal(audit.length, bookings.length, 'one audit row per stored booking');
  assert.ok(audit.every((a) => Number(a.actioncode) === 0));

  const equipment = rows('SELECT BookingID, Resource FROM EquipmentBookings');
  const ids = new Set(byNotes.values());
  for (const e of equipment) assert.ok(ids.has(Number(e.bookingid)), `equipment row of no booking: ${JSON.stringify(e)}`);
  for (const [notes, id] of byNotes) {
    const kits = equipment.filter((e) => Number(e.bookingid) === id).map((e) => e.resource);
    assert.deepEqual(kits, tried.get(notes).equipment ? [tried.get(notes).equipment] : [], `equipment of ${notes}`);
  }

  const bodies = rows('SELECT MailBody FROM MailOutbox').map((m) => m.mailbody);
  for (const body of bodies) {
    const notes = body.match(/Booking notes: (\S+)\./)?.[1];
    assert.ok(notes && byNotes.has(notes), `a notice of no stored booking: ${body}`);
  }
  for (const notes of byNotes.keys()) {
    const count = bodies.filter((b) => b.includes(`Booking notes: ${notes}.`)).length;
    assert.equal(count, tried.get(notes).mailed ? 1 : 0, `notices of ${notes}`);
  }
  return bookings.length;
}

// ---- 1. killed in the middle of saves ----------------------------------------------------------

// A fresh database for a server: in the PostgreSQL pass a database of its own in that cluster,
// else the home's SQLite file. { database (for --database), rows(sql) }.
function freshDatabase(home) {
  if (!postgresPass) {
    const file = path.join(home, 'Data', 'PL.sqlite');
    return { database: undefined, rows: (sql) => sqliteRows(file, sql) };
  }
  const name = `quorval_faults_${process.pid}_${Math.floor(Math.random() * 1e9)}`;
  const admin = process.env.QUORVAL_E2E_PG;
  execFileSync('psql', ['-X', '-q', admin, '-c', `CREATE DATABASE ${name}`]);
  const url = new URL(admin);
  url.pathname = `/${name}`;
  cleanups.push(() => execFileSync('psql', ['-X', '-q', admin, '-c', `DROP DATABASE IF EXISTS ${name} WITH (FORCE)`]));
  return { database: url.href, rows: (sql) => pgRows(url.href, sql) };
}

test('a server killed in the middle of saves keeps every acknowledged booking and no half of one', async (t) => {
  const home = newHome('quorval-faults-kill-');
  const { database, rows } = freshDatabase(home);
  let server = await startServer(home, { database });
  for (const statement of seedStatements(4)) rows(statement);

  const tried = new Map();
  const acknowledged = [];
  const sessions = await logInSessions(server, 4);
  let killed = false;
  const killAfter = 24;
  const work = sessions.map(async (session, k) => {
    for (let i = 0; i < 60 && !killed; i++) {
      const notes = `kill-${k}-${i}`;
      const equipment = i % 2 === 1 ? `Kit ${k}` : '';
      tried.set(notes, { equipment, mailed: k % 2 === 0 });
      let result;
      try {
        result = await saveBooking(session, { room: `Room ${k}`, day: i, hour: 8 + k, notes, equipment });
      } catch {
        return;  // the server is gone; this save's outcome is unknown
      }
      assert.ok(result.saved, `save ${notes} before the kill: ${result.alerts}`);
      acknowledged.push(notes);
      if (acknowledged.length >= killAfter && !killed) {
        killed = true;
        // The other sessions are in the middle of their saves now.
        await server.kill();
      }
    }
  });
  await Promise.all(work);
  assert.ok(killed, 'the server was killed during the saves');
  assert.equal((await server.exited).signal, 'SIGKILL');

  server = await startServer(home, { database });
  const stored = assertConsistent(rows, tried, acknowledged);
  assert.ok(stored >= acknowledged.length);
  t.diagnostic(`${acknowledged.length} saves acknowledged, ${tried.size} tried, ${stored} stored`);
  if (!database) assert.deepEqual(rows('PRAGMA integrity_check'), [{ integrity_check: 'ok' }]);

  // The restarted server saves again.
  const session = await logIn(server);
  tried.set('kill-after', { equipment: 'Kit 1', mailed: true });
  const result = await saveBooking(session, { room: 'Room 0', day: 90, hour: 8, notes: 'kill-after', equipment: 'Kit 1' });
  assert.ok(result.saved, result.alerts.join());
  assertConsistent(rows, tried, [...acknowledged, 'kill-after']);
  assert.equal((await server.stop()).code, 0);
});

// ---- 3. PostgreSQL stopped under load ---------------------------------------------------------

// A throwaway PostgreSQL cluster of this test, reachable only through a Unix socket in its own
// folder; stop() and start() as an operator would.
function startCluster() {
  const base = tempDir('quorval-faults-pg-');
  const data = path.join(base, 'data');
  const asOwner = process.getuid() === 0 ? ['runuser', '-u', 'postgres', '--'] : [];
  if (asOwner.length) execFileSync('chown', ['postgres:postgres', base]);
  const command = (tool, args) => [asOwner[0] ?? path.join(pgBin, tool), asOwner.length ? [...asOwner.slice(1), path.join(pgBin, tool), ...args] : args];
  const run = (tool, args) => execFileSync(...command(tool, args), { stdio: 'pipe' });
  // Stopping and starting go on while the sessions work.
  const runAsync = (tool, args) => new Promise((resolve, reject) => execFile(...command(tool, args), (error) => (error ? reject(error) : resolve())));
  run('initdb', ['-D', data, '-U', 'postgres', '-A', 'trust', '-E', 'UTF8', '--locale=C.UTF-8']);
  const port = 20000 + Math.floor(Math.random() * 10000);
  const cluster = {
    url: (database) => `postgresql:///${database}?host=${base}&port=${port}&user=postgres`,
    start: () => runAsync('pg_ctl', ['-D', data, '-l', path.join(base, 'server.log'), '-w', '-t', '60', '-o',
      `-k ${base} -p ${port} -c listen_addresses='' -c fsync=off -c synchronous_commit=off`, 'start']),
    stop: () => runAsync('pg_ctl', ['-D', data, '-m', 'fast', '-w', 'stop']),
  };
  cleanups.push(() => {
    if (existsSync(path.join(data, 'postmaster.pid'))) run('pg_ctl', ['-D', data, '-m', 'immediate', '-w', 'stop']);
  });
  return cluster;
}

const noCluster = !existsSync(path.join(pgBin, 'initdb')) ? `no PostgreSQL server programs in ${pgBin}` : false;

test('PostgreSQL stopped under load: requests answer with the reason at once, and the same server works on once it is back', { skip: postgresPass ? 'runs once, in the SQLite pass, on a cluster of its own' : noCluster }, async (t) => {
  const cluster = startCluster();
  await cluster.start();
  execFileSync('psql', ['-X', '-q', cluster.url('postgres'), '-c', 'CREATE DATABASE faults']);
  const url = cluster.url('faults');
  const server = await startServer(newHome('quorval-faults-pgstop-'), { database: url });
  for (const statement of seedStatements(3)) pgRows(url, statement);

  const tried = new Map();
  const acknowledged = [];
  const outage = { down: false, over: false, failures: [] };
  const sessions = await logInSessions(server, 3);
  const save = async (session, k, i) => {
    const notes = `pg-${k}-${i}`;
    const equipment = i % 2 === 1 ? `Kit ${k}` : '';
    tried.set(notes, { equipment, mailed: k % 2 === 0 });
    const down = outage.down;
    const started = performance.now();
    const result = await saveBooking(session, { room: `Room ${k}`, day: i, hour: 8 + k, notes, equipment });
    const ms = performance.now() - started;
    if (result.saved) acknowledged.push(notes);
    else if (down && outage.down) outage.failures.push({ alerts: result.alerts, ms });
    else assert.ok(outage.down || down, `save ${notes} while the database runs: ${result.alerts}`);
    return result;
  };
  // Every session saves on while the database stops, stays down for a while, and starts again.
  const work = sessions.map(async (session, k) => {
    let i = 0;
    while (!outage.over && i < 200) await save(session, k, i++);
    return i;
  });
  await until(() => acknowledged.length >= 9, { seconds: 30, what: 'saves before the stop' });
  outage.down = true;
  await cluster.stop();
  await until(() => outage.failures.length >= 6, { seconds: 30, what: 'answers while the database is down' });
  // A browser that comes now is told why it cannot start.
  const newcomer = await fetch(server.url, { signal: AbortSignal.timeout(10000) });
  assert.equal(newcomer.status, 503);
  const busy = await newcomer.text();
  assert.match(busy, /try again/i);
  assert.ok(!/postgres|socket|sql|\/tmp\//i.test(busy), `internals shown: ${busy}`);
  await cluster.start();
  outage.down = false;
  outage.over = true;
  const counts = await Promise.all(work);

  for (const failure of outage.failures) {
    assert.equal(failure.alerts.length, 1, JSON.stringify(failure.alerts));
    assert.match(failure.alerts[0], /connect/i);
    assert.ok(failure.ms < 10000, `a request waited ${failure.ms} ms for the stopped database`);
  }
  // The same sessions, and new ones, save again on the same server.
  for (const [k, session] of sessions.entries()) {
    assert.ok((await save(session, k, counts[k] + 1)).saved, `session ${k} after the restart`);
  }
  const late = await logIn(server);
  tried.set('pg-late', { equipment: 'Kit 2', mailed: true });
  assert.ok((await saveBooking(late, { room: 'Room 2', day: 300, hour: 8, notes: 'pg-late', equipment: 'Kit 2' })).saved);
  acknowledged.push('pg-late');
  const stored = assertConsistent((sql) => pgRows(url, sql), tried, acknowledged);
  t.diagnostic(`${acknowledged.length} saves acknowledged, ${outage.failures.length} refused while down, ${stored} stored`);
  assert.equal((await server.stop()).code, 0);
});

// ---- 2. disk full, database files that cannot be written --------------------------------------

// Whether this process may mount a small file system in a mount namespace of its own.
function canMountPrivately() {
  const probe = tempDir('quorval-faults-probe-');
  const result = spawnSync('unshare', ['-m', '--propagation', 'private', 'sh', '-c', 'mount -t tmpfs -o size=1m quorval-probe "$0"', probe]);
  return result.status === 0;
}

// Whether an open file can be made unwritable under the program (chattr +i on this file system).
function canFreezeOpenFiles(dir) {
  const file = path.join(dir, 'freeze-probe');
  const fd = openSync(file, 'w');
  try {
    if (spawnSync('chattr', ['+i', file]).status !== 0) return false;
    try {
      writeSync(fd, 'x');
      return false;
    } catch {
      return true;
    } finally {
      spawnSync('chattr', ['-i', file]);
    }
  } finally {
    closeSync(fd);
    rmSync(file, { force: true });
  }
}

// Saves one booking before the fault, one during it and one after, and checks what the person
// is told and what is stored at each step. `rows(sql)` reads the database; `fault` and `cure`
// make and end the fault; `cause` is what the message must name.
async function saveThroughFault(server, rows, { fault, cure, cause, prefix }) {
  const tried = new Map();
  const acknowledged = [];
  const session = await logIn(server);
  const attempt = async (n) => {
    const notes = `${prefix}-${n}`;
    tried.set(notes, { equipment: 'Kit 0', mailed: true });
    const result = await saveBooking(session, { room: 'Room 0', day: n, hour: 9, notes, equipment: 'Kit 0' });
    if (result.saved) acknowledged.push(notes);
    return result;
  };
  assert.ok((await attempt(0)).saved, 'a save before the fault');
  let told;
  await fault();
  try {
    const refused = await attempt(1);
    told = refused.alerts.join();
    assert.equal(refused.saved, false, 'a save during the fault is not acknowledged');
    assert.equal(refused.alerts.length, 1, JSON.stringify(refused.alerts));
    assert.match(refused.alerts[0], /could not be saved|was not saved/i);
    assert.match(refused.alerts[0], cause);
    assertConsistent(rows, tried, acknowledged);
    assert.ok(!rows('SELECT Notes FROM Bookings').some((b) => b.notes === `${prefix}-1`), 'nothing of the refused save is stored');
    // The server serves on: the schedule still shows.
    const shown = await refresh(session);
    assert.deepEqual([shown.status, shown.alerts, shown.planner], [200, [], true]);
  } finally {
    await cure();
  }
  assert.ok((await attempt(2)).saved, 'a save once the fault is over');
  assertConsistent(rows, tried, acknowledged);
  assert.equal((await server.stop()).code, 0);
  return told;
}

test('a full disk during a save: the person is told it was not saved and why, nothing is half-written, the server serves on', { skip: sqliteOnly }, async (t) => {
  if (!canMountPrivately()) {
    t.skip('mounting a small file system in a private mount namespace is not permitted here');
    return;
  }
  const home = tempDir('quorval-faults-full-');
  writeFileSync(path.join(home, 'Plenara.seed'), settingsText);
  mkdirSync(path.join(home, 'Data'));
  // Data is a small file system of the server's own; the test reaches it through /proc.
  const server = await startServer(home, {
    wrap: ['unshare', '-m', '--propagation', 'private', 'sh', '-c',
      'mount -t tmpfs -o size=6m quorval-data "$0/Data" && cp "$0/Plenara.seed" "$0/Data/Plenara.Ini" && exec "$@"', home],
  });
  // Inside the server's mount namespace, where its Data is.
  const inside = (command, ...args) => execFileSync('nsenter', ['-t', String(server.pid), '-m', command, ...args]);
  const data = path.join(home, 'Data');
  const rows = (sql) => {
    const out = inside('sqlite3', '-json', '-cmd', '.timeout 10000', path.join(data, 'PL.sqlite'), sql).toString().trim();
    return out ? JSON.parse(out).map(lowerKeys) : [];
  };
  rows(seedStatements(1).join('; '));
  const filler = path.join(data, 'filler');
  t.diagnostic(await saveThroughFault(server, rows, {
    prefix: 'full',
    cause: /disk is full|no space/i,
    fault: () => {
      const fill = spawnSync('nsenter', ['-t', String(server.pid), '-m', 'dd', 'if=/dev/zero', `of=${filler}`, 'bs=64k']);
      assert.match(fill.stderr.toString(), /No space left/);
    },
    cure: () => inside('rm', filler),
  }));
});

// Data cannot be remounted read-only under a running server (its database files are open for
// writing), so the files themselves are made immutable: writes through the open files then fail
// as they do on a file system that turned read-only.
test('database files that can no longer be written during a save: the person is told it was not saved, nothing is half-written, the server serves on', { skip: sqliteOnly }, async (t) => {
  const home = newHome('quorval-faults-frozen-');
  if (!canFreezeOpenFiles(home)) {
    t.skip('this file system cannot make an open file unwritable (chattr +i)');
    return;
  }
  const server = await startServer(home);
  const database = path.join(home, 'Data', 'PL.sqlite');
  const rows = (sql) => sqliteRows(database, sql);
  rows(seedStatements(1).join('; '));
  const files = [database, `${database}-wal`].filter((file) => existsSync(file));
  t.diagnostic(await saveThroughFault(server, rows, {
    prefix: 'frozen',
    cause: /disk I\/O|read-?only|not permitted|permission/i,
    fault: () => execFileSync('chattr', ['+i', ...files]),
    cure: () => execFileSync('chattr', ['-i', ...files]),
  }));
});

test('a file size limit reached during saves: the save is refused with the reason, the server lives on and saves once the limit is lifted', { skip: sqliteOnly }, async (t) => {
  if (spawnSync('prlimit', ['--version']).status !== 0) {
    t.skip('prlimit is not installed');
    return;
  }
  // A first start makes the database; the second runs with a limit a few saves above its size.
  const home = newHome('quorval-faults-fsize-');
  const database = path.join(home, 'Data', 'PL.sqlite');
  assert.equal((await (await startServer(home)).stop()).code, 0);
  const limit = readFileSync(database).length + 96 * 1024;
  const server = await startServer(home, { wrap: ['prlimit', `--fsize=${limit}:unlimited`] });
  sqliteRows(database, seedStatements(1).join('; '));
  const session = await logIn(server);
  const tried = new Map();
  const acknowledged = [];
  let refused;
  for (let n = 0; n < 60 && !refused; n++) {
    const notes = `fsize-${n}`;
    tried.set(notes, { equipment: 'Kit 0', mailed: true });
    const result = await saveBooking(session, { room: 'Room 0', day: n, hour: 9, notes, equipment: 'Kit 0' });
    if (result.saved) acknowledged.push(notes); else refused = result.alerts;
  }
  assert.ok(refused, 'a save met the limit');
  assert.ok(server.alive(), 'the server lives on');
  assert.equal(refused.length, 1);
  assert.match(refused[0], /could not be saved|was not saved/i);
  t.diagnostic(refused[0]);
  assertConsistent((sql) => sqliteRows(database, sql), tried, acknowledged);
  execFileSync('prlimit', ['--pid', String(server.pid), '--fsize=unlimited:unlimited']);
  tried.set('fsize-after', { equipment: 'Kit 0', mailed: true });
  assert.ok((await saveBooking(session, { room: 'Room 0', day: 100, hour: 9, notes: 'fsize-after', equipment: 'Kit 0' })).saved);
  assertConsistent((sql) => sqliteRows(database, sql), tried, [...acknowledged, 'fsize-after']);
  assert.equal((await server.stop()).code, 0);
});

// ---- 4. a damaged table file ------------------------------------------------------------------

// A stopped server's home with `days` days of ten bookings of "Room 0" each (IDs 10, 20, ...:
// room between them for the damage below), the first on firstDay.
async function homeWithBookings(prefix, days) {
  const home = newHome(prefix);
  const server = await startServer(home);
  const database = path.join(home, 'Data', 'PL.sqlite');
  const first = firstDay.toISOString().slice(0, 10);
  sqliteRows(database, [...seedStatements(1),
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${days * 10 - 1}),
       d(i, day) AS (SELECT i, date('${first}', '+' || (i / 10) || ' days') FROM n)
     INSERT INTO Bookings (ID, Resource, StartDate, StartTime, EndTime, EndDate, Freq, Description, LoginID, Notes)
     SELECT 10 * (i + 1), 'Room 0', day, day || printf(' %02d:00:00', 8 + i % 10), day || printf(' %02d:30:00', 8 + i % 10),
            day, 's', 'Meet', 'Administrator', 'row-' || (i + 1) FROM d`].join('; '));
  assert.equal((await server.stop()).code, 0);
  return { home, database };
}

// The pages of a table or index in the file, and the page size.
function pagesOf(database, name) {
  const size = Number(sqliteRows(database, 'PRAGMA page_size')[0].page_size);
  const pages = sqliteRows(database, `SELECT pageno FROM dbstat WHERE name = '${name}' ORDER BY pageno`).map((r) => Number(r.pageno));
  return { size, pages };
}

// The date format the session's pages write dates in, read from the booking editor.
async function dateFormatOf(session) {
  await session.event('btnAdd', 'click');
  const format = attrOf(session.control('DateEdit1').tag, 'data-format');
  await session.event('bitbtnCancel', 'click');
  return format;
}

// The items of the schedule's planner: their texts.
const plannerItems = (session) => [...(session.control('Planner1')?.inner ?? '').matchAll(/<div\b[^>]*class="q-pi\b[^"]*"[^>]*data-i="(\d+)"[^>]*>(.*?)<\/div>/g)]
  .map(([, index, html]) => ({ index: Number(index), html }));

test('a damaged index: the request that meets it fails with a message, the index is rebuilt, the next try works with every row', { skip: sqliteOnly }, async () => {
  const { home, database } = await homeWithBookings('quorval-faults-index-', 20);
  // The entry of booking 100 (the last of the first day) in the EndDate index now names row
  // 101, which does not exist: the page stays well-formed and in order, the entry is wrong.
  const { size, pages } = pagesOf(database, 'bookings_EndDate');
  const firstDate = firstDay.toISOString().slice(0, 10);
  const bytes = readFileSync(database);
  const entry = Buffer.concat([Buffer.from(firstDate), Buffer.from([100])]);
  const at = pages.map((p) => bytes.subarray((p - 1) * size, p * size).indexOf(entry)).findIndex((i) => i >= 0);
  assert.ok(at >= 0, 'the index entry of booking 100 is found');
  const offset = (pages[at] - 1) * size + bytes.subarray((pages[at] - 1) * size, pages[at] * size).indexOf(entry) + firstDate.length;
  const fd = openSync(database, 'r+');
  writeSync(fd, Buffer.from([101]), 0, 1, offset);
  closeSync(fd);

  const server = await startServer(home);
  const session = await logIn(server);
  // Booking 100 is shown; moving it to the next day has to remove its entry from the index.
  const dateFormat = await dateFormatOf(session);
  const room = Number(session.options('cboResource').find((o) => o.text === 'Room 0').value);
  await session.event('btnRefresh', 'click', {}, { cboResource: room, DateEdit1: formatDate(firstDay, dateFormat) });
  const move = async () => {
    const item = plannerItems(session).find((i) => /row-10(?!\d)/.test(i.html));
    assert.ok(item, 'booking 100 is on the schedule');
    await session.event('btnEdit', 'click', {}, { Planner1: item.index });
    assert.ok(session.control('bitbtnOK'), 'the editor opens');
    const answer = await session.event('bitbtnOK', 'click', {}, { DateEdit1: formatDate(new Date(firstDay.getTime() + 30 * DAY), dateFormat) });
    const failed = answer.alerts ?? [];
    if (session.control('bitbtnCancel')) await session.event('bitbtnCancel', 'click');
    return failed;
  };
  const failed = await move();
  assert.equal(failed.length, 1);
  assert.match(failed[0], /damaged/);
  assert.deepEqual(await move(), [], 'the next try after the repair works');
  assert.deepEqual(sqliteRows(database, 'PRAGMA integrity_check'), [{ integrity_check: 'ok' }]);
  assert.equal(Number(sqliteRows(database, 'SELECT COUNT(*) AS n FROM Bookings INDEXED BY bookings_EndDate WHERE EndDate > \'\'')[0].n), 200);
  assert.equal((await server.stop()).code, 0);
});

test('a damaged table page: the request that meets it fails with a message, the operator is told to restore a backup, the server serves on', { skip: sqliteOnly }, async () => {
  const { home, database } = await homeWithBookings('quorval-faults-table-', 40);
  const { size } = pagesOf(database, 'bookings');
  const leaves = sqliteRows(database, "SELECT pageno FROM dbstat WHERE name = 'bookings' AND pagetype = 'leaf' ORDER BY pageno");
  assert.ok(leaves.length > 4);
  // The leaf holding booking 'row-201', one of the bookings of the twentieth day, is overwritten.
  const bytes = readFileSync(database);
  const leaf = leaves.map((l) => Number(l.pageno)).find((p) => bytes.subarray((p - 1) * size, p * size).includes('row-201'));
  assert.ok(leaf, 'the page of booking row-201 is found');
  const fd = openSync(database, 'r+');
  writeSync(fd, Buffer.alloc(size, 0x5a), 0, size, (leaf - 1) * size);
  closeSync(fd);

  const server = await startServer(home);
  const session = await logIn(server);
  const dateFormat = await dateFormatOf(session);
  const show = (resource) => session.event('btnRefresh', 'click', {}, {
    cboResource: Number(session.options('cboResource').find((o) => o.text === resource).value),
    DateEdit1: formatDate(new Date(firstDay.getTime() + 20 * DAY), dateFormat),
  });
  // The room's schedule of that day reads its bookings, the damaged ones among them.
  const damaged = await show('Room 0');
  assert.equal(damaged.status, 200);
  assert.equal(damaged.alerts?.length, 1);
  assert.match(damaged.alerts[0], /damaged/);
  const told = /Table bookings is damaged and could not be repaired.*restore the database from a backup/;
  await until(() => told.test(server.log()), { seconds: 30, what: 'the operator told of the damage' });
  // A rebuild of indexes cannot bring back rows whose page is gone: the next try fails the
  // same way, clearly, and everything else is served on.
  assert.match((await show('Room 0')).alerts?.[0] ?? '', /damaged/);
  const elsewhere = await show('Kit 0');
  assert.deepEqual([elsewhere.status, elsewhere.alerts ?? []], [200, []]);
  assert.ok(session.control('Planner1'));
  const other = new HttpSession(server.url);
  await other.get();
  assert.ok(other.control('cboLogin'), 'a new browser gets the login page');
  assert.equal((await server.stop()).code, 0);
});
