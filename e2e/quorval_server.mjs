// Starts the real quorval program on a free port with a temporary home, as an operator would
// run it as a service: console front-end, no input, stopped by SIGTERM. With QUORVAL_E2E_PG
// (a postgresql:// URL of a cluster) each server gets a fresh database of its own there.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { TODAY } from './support/dates.mjs';
import { setSettings } from './support/settings.mjs';

const buildDir = process.env.QUORVAL_BUILD_DIR ?? path.resolve(import.meta.dirname, '..', 'build');
const clusterUrl = process.env.QUORVAL_E2E_PG ?? '';

// The field separator, row terminators and null marker of the command-line clients' output:
// control characters no test value holds (psql ends each row with a zero byte, sqlite3 with
// ROW).
const FIELD = '\x1f';
const ROW = '\x1e';
const NULL = '\x1a';

// A value as an SQL literal both backends read the same way.
function literal(value) {
  if (value === null || value === undefined) return 'NULL';
  if (typeof value === 'boolean') return value ? 'TRUE' : 'FALSE';
  if (typeof value === 'number') {
    if (!Number.isFinite(value)) throw new Error(`sql: ${value} has no SQL form`);
    return String(value);
  }
  return `'${String(value).replaceAll("'", "''")}'`;
}

// Puts the literals of `params` in place of the `?` markers outside quotes and comments.
export function bindParameters(statement, params = []) {
  let out = '';
  let next = 0;
  for (let i = 0; i < statement.length; i++) {
    const c = statement[i];
    if (c === "'" || c === '"') {
      const end = statement.indexOf(c, i + 1);
      if (end < 0) throw new Error(`sql: unclosed ${c} in ${statement}`);
      out += statement.slice(i, end + 1);
      i = end;  // a doubled quote is two quoted stretches side by side
    } else if (c === '-' && statement[i + 1] === '-') {
      const end = statement.indexOf('\n', i);
      const stop = end < 0 ? statement.length : end;
      out += statement.slice(i, stop);
      i = stop - 1;
    } else if (c === '?') {
      if (next >= params.length) throw new Error(`sql: too few parameters for ${statement}`);
      out += literal(params[next++]);
    } else {
      out += c;
    }
  }
  if (next !== params.length) throw new Error(`sql: ${params.length} parameters for ${next} markers in ${statement}`);
  return out;
}

// The rows printed with the separators above, each ended by `terminator`: an array of rows,
// each an array of texts (null for SQL NULL).
function parseRows(output, terminator) {
  const records = output.split(terminator);
  records.pop();  // nothing follows the last row's terminator
  return records.map((record) => record.split(FIELD).map((v) => (v === NULL ? null : v)));
}

function runSqlite(file, script) {
  const output = execFileSync('sqlite3', ['-batch', '-bail', '-noheader', '-list', '-separator', FIELD,
    '-newline', ROW, '-nullvalue', NULL, file], { input: `.timeout 30000\n${script}\n`, encoding: 'utf8' });
  return parseRows(output, ROW);
}

function runPsql(url, script, { transaction = true } = {}) {
  const output = execFileSync('psql', ['-X', '-q', '-A', '-t', '-F', FIELD, '-0', '-P', `null=${NULL}`,
    '-v', 'ON_ERROR_STOP=1', ...(transaction ? ['-1'] : []), '-f', '-', url],
  { input: script, encoding: 'utf8', stdio: ['pipe', 'pipe', 'pipe'] });
  return parseRows(output, '\0');
}

// The URL of database `name` in the cluster of `url` (the database is the URL's path).
function databaseUrl(url, name) {
  const parsed = new URL(url);
  parsed.pathname = `/${name}`;
  return parsed.toString();
}

// The server's calendar starts on TODAY of support/dates.mjs.
// Resolves to { url, home, backend, sql, stop, kill, exited, log } once the program logs the port it
// listens on. `backend` is 'sqlite' or 'postgresql'; `sql(statement, params)` runs statements
// (`?` markers take `params` in order) on the server's database in one transaction and returns
// the rows they print, each an array of texts (null for NULL). Table and column names are
// written without quotes: PostgreSQL stores them in lower case, and unquoted names fold to it.
// Booleans are written TRUE/FALSE; read back they differ ('1' against 't'), as do whole
// decimals ('20.0' against '20'), so tests compare texts, dates and whole numbers.
// `settings` (section → key → value) go into the main settings file before the start; `url` is
// an https address when the server serves HTTPS.
export async function startQuorval({ settings } = {}) {
  const program = path.join(buildDir, 'quorval');
  if (!existsSync(program)) throw new Error(`${program} is missing: build the target quorval first`);
  const home = mkdtempSync(path.join(tmpdir(), 'quorval-e2e-home-'));
  if (settings) {
    mkdirSync(path.join(home, 'Data'));
    setSettings(home, settings);
  }
  const backend = clusterUrl ? 'postgresql' : 'sqlite';
  const args = ['--home', home, '--port', '0', '--console', '--today', TODAY];
  let database = '';
  let dbUrl = '';
  if (backend === 'postgresql') {
    database = `quorval_e2e_${process.pid}_${randomBytes(4).toString('hex')}`;
    runPsql(clusterUrl, `CREATE DATABASE ${database};`, { transaction: false });
    dbUrl = databaseUrl(clusterUrl, database);
    args.push('--database', dbUrl);
  }
  const dropDatabase = () => {
    if (database) runPsql(clusterUrl, `DROP DATABASE IF EXISTS ${database} WITH (FORCE);`, { transaction: false });
  };
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (chunk) => { err += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  let port;
  try {
    port = await new Promise((resolve, reject) => {
      child.stdout.on('data', (chunk) => {
        out += chunk;
        const match = out.match(/^Listening on port: (\d+)$/m);
        if (match) resolve(Number(match[1]));
      });
      exited.then(({ code }) => reject(new Error(`quorval exited with ${code}: ${err}${out}`)));
    });
  } catch (error) {
    rmSync(home, { recursive: true, force: true });
    dropDatabase();
    throw error;
  }
  const stop = async () => {
    child.kill('SIGTERM');
    const result = await exited;
    rmSync(home, { recursive: true, force: true });
    dropDatabase();
    return result;
  };
  const sql = (statement, params = []) => {
    const script = bindParameters(statement, params);
    return backend === 'postgresql' ? runPsql(dbUrl, script) : runSqlite(path.join(home, 'Data', 'PL.sqlite'), script);
  };
  // For tests of the program's own ending: send a signal, then await `exited` ({ code, signal }).
  const kill = (signal) => child.kill(signal);
  const scheme = /^listening on port \d+ \(HTTPS\)$/m.test(out) ? 'https' : 'http';
  return { url: `${scheme}://127.0.0.1:${port}/`, home, backend, databaseUrl: dbUrl, sql, stop, kill, exited, log: () => out };
}
