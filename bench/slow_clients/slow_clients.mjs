// Slow-client run of the real server: while one address (127.0.0.2) keeps hundreds of
// connections open without using them (request heads sent a byte at a time, large downloads
// never read), a user at another address (127.0.0.1) loads pages. Prints p50/p99 of the user's
// requests without and with the attack; exits 1 when the user's p99 under attack is 1 s or more
// or any of the user's requests failed.
//
//   node bench/slow_clients/slow_clients.mjs --build DIR [--seconds 20] [--connections 500]
//                                            [--stalled 100] [--users 4]
// --connections: the attacker's open connections, of which --stalled are downloads of a 32 MB
// file that are never read and the rest slow request heads. A connection the server closes is
// opened again a second later, so the attack keeps its size for the whole run.
import { writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';

import { startServer } from '../server.mjs';

const USER = '127.0.0.1';
const ATTACKER = '127.0.0.2';
const BIG_FILE = 'slow-clients-bench.bin';
const BIG_FILE_BYTES = 32 << 20;
const REQUEST_TIMEOUT_MS = 10000;  // a user request not answered by then counts as failed

function options(argv) {
  const o = { build: 'build', seconds: 20, connections: 500, stalled: 100, users: 4 };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in o) || i + 1 >= argv.length) throw new Error(`unknown option or missing value: ${argv[i]}`);
    o[key] = key === 'build' ? argv[i + 1] : Number(argv[i + 1]);
  }
  if (!(o.stalled >= 0 && o.stalled <= o.connections)) throw new Error('--stalled must be between 0 and --connections');
  return o;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));


// ---- the user ---------------------------------------------------------------------------------

// One GET over its own connection from the user's address; resolves to { ms, status, cookie }.
function get(port, urlPath, cookie) {
  return new Promise((resolve) => {
    const started = performance.now();
    const headers = { Host: `127.0.0.1:${port}` };
    if (cookie) headers.Cookie = `QSID=${cookie}`;
    const req = http.request({ host: '127.0.0.1', port, path: urlPath, localAddress: USER, agent: false, headers });
    const timer = setTimeout(() => req.destroy(new Error('timed out')), REQUEST_TIMEOUT_MS);
    const done = (status, error, setCookie) => {
      clearTimeout(timer);
      const match = /QSID=([0-9a-f]+)/.exec(setCookie ?? '');
      resolve({ ms: performance.now() - started, status, error, cookie: match?.[1] });
    };
    req.on('response', (res) => {
      res.resume();
      res.on('end', () => done(res.statusCode, null, String(res.headers['set-cookie'] ?? '')));
      res.on('error', (e) => done(0, e.message));
    });
    req.on('error', (e) => done(0, e.code ?? e.message));
    req.end();
  });
}

// Users alternate the page of their session (rendered under a work slot) and a served file,
// one request at a time each, for `seconds`.
async function measure(port, cookie, users, seconds) {
  const times = [];
  const errors = [];
  const until = performance.now() + seconds * 1000;
  const user = async (n) => {
    for (let i = n; performance.now() < until; i++) {
      const r = i % 2 === 0 ? await get(port, '/', cookie) : await get(port, '/Files/cal-add.gif');
      if (r.status === 200) {
        times.push(r.ms);
      } else {
        errors.push(r.error ?? `status ${r.status}`);
        times.push(Math.max(r.ms, REQUEST_TIMEOUT_MS));  // a failure counts as the longest wait
      }
      await sleep(50);
    }
  };
  await Promise.all(Array.from({ length: users }, (_, n) => user(n)));
  times.sort((a, b) => a - b);
  const at = (p) => times[Math.min(times.length - 1, Math.ceil((p / 100) * times.length) - 1)];
  return { count: times.length, p50: at(50), p99: at(99), max: times[times.length - 1], errors };
}

// ---- the attacker -----------------------------------------------------------------------------

class Attacker {
  constructor(port, connections, stalled) {
    this.port = port;
    this.running = true;
    this.open = 0;
    this.opened = 0;
    this.closedByServer = 0;
    this.timers = new Set();
    this.sockets = new Set();
    for (let i = 0; i < connections; i++) this.connect(i < stalled);
  }

  later(fn, ms) {
    const timer = setTimeout(() => { this.timers.delete(timer); fn(); }, ms);
    this.timers.add(timer);
  }

  connect(stalled) {
    if (!this.running) return;
    const socket = net.connect({ host: '127.0.0.1', port: this.port, localAddress: ATTACKER });
    this.sockets.add(socket);
    let trickle = null;
    let connected = false;
    socket.on('connect', () => {
      connected = true;
      this.open += 1;
      this.opened += 1;
      if (stalled) {
        socket.write(`GET /Files/${BIG_FILE} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
        // Read next to nothing: the server's writes fill the buffers and block. A sip of one
        // chunk now and then keeps a write from ever blocking long enough to time out.
        socket.pause();
        trickle = setInterval(() => {
          socket.once('data', () => socket.pause());
          socket.resume();
        }, 15000);
      } else {
        socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ');
        socket.resume();
        trickle = setInterval(() => socket.write('a'), 2000);  // one byte now and then, never the end
      }
    });
    let counted = false;
    const closed = () => {
      if (counted) return;
      counted = true;
      if (trickle) clearInterval(trickle);
      this.sockets.delete(socket);
      if (connected) this.open -= 1;
      if (!this.running) return;
      this.closedByServer += 1;
      this.later(() => this.connect(stalled), 1000);
    };
    socket.on('error', closed);
    socket.on('close', closed);
    socket.on('end', () => socket.destroy());
  }

  stop() {
    this.running = false;
    for (const timer of this.timers) clearTimeout(timer);
    for (const socket of this.sockets) socket.destroy();
  }
}

// ---- the run ----------------------------------------------------------------------------------

const o = options(process.argv.slice(2));
const server = await startServer(path.join(path.resolve(o.build), 'quorval'), { homePrefix: 'quorval-slow-home-' });
let status = 0;
try {
  writeFileSync(path.join(server.home, 'Files', BIG_FILE), Buffer.alloc(BIG_FILE_BYTES, 0x78));
  const first = await get(server.port, '/');
  if (first.status !== 200 || !first.cookie) throw new Error(`the first page failed: ${first.status} ${first.error ?? ''}`);
  const quiet = await measure(server.port, first.cookie, o.users, Math.min(5, o.seconds));

  const attacker = new Attacker(server.port, o.connections, o.stalled);
  await sleep(3000);  // the attack in place before measuring
  const busy = await measure(server.port, first.cookie, o.users, o.seconds);
  const { open, opened, closedByServer } = attacker;
  attacker.stop();

  const row = (label, m) =>
    `${label.padEnd(14)} requests ${String(m.count).padStart(5)}  p50 ${m.p50.toFixed(1).padStart(8)} ms` +
    `  p99 ${m.p99.toFixed(1).padStart(8)} ms  max ${m.max.toFixed(1).padStart(8)} ms  failed ${m.errors.length}`;
  console.log(`slow clients: ${o.connections} connections from ${ATTACKER} (${o.stalled} stalled downloads, ` +
              `${o.connections - o.stalled} slow heads), ${o.users} users at ${USER}, ${o.seconds} s`);
  console.log(row('no attack', quiet));
  console.log(row('under attack', busy));
  console.log(`attacker: ${opened} connections opened, ${closedByServer} closed by the server, ${open} open at the end`);
  if (busy.errors.length > 0) console.log(`first failures: ${[...new Set(busy.errors)].slice(0, 5).join(', ')}`);
  const pass = busy.errors.length === 0 && busy.p99 < 1000;
  console.log(pass ? 'RESULT: users served, p99 under 1 s' : 'RESULT: FAILED');
  if (!pass) status = 1;
} finally {
  await server.stop();
}
process.exit(status);
