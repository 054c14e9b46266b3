// HTTPS as an operator sets it up: the server's own self-signed certificate, and the example
// nginx site of deploy/ ending TLS in front of a plain-HTTP server. Real TLS clients (node's
// https) that trust only the certificate in use; the client sends from 127.0.0.2, so the
// server can tell it from nginx (127.0.0.1).
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startQuorval } from './quorval_server.mjs';
import { HttpSession } from './support/http_session.mjs';
import { startNginx } from './support/nginx.mjs';
import { freePort } from './support/smtp_sink.mjs';
import { makeThrowawayCertificate, tlsFetch } from './support/tls_client.mjs';
import { until } from './support/waiting.mjs';

const CLIENT = '127.0.0.2';
const exampleSite = path.resolve(import.meta.dirname, '..', 'deploy', 'nginx', 'quorval.conf');
const scratch = mkdtempSync(path.join(tmpdir(), 'quorval-https-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// The example site with only what a test must change: ports on 127.0.0.1 and the certificate.
function exampleSiteFor({ tlsPort, httpPort, upstreamPort, certificate, key }) {
  const replacements = [
    [/server 127\.0\.0\.1:8888;/, `server 127.0.0.1:${upstreamPort};`],
    [/listen 80;/, `listen 127.0.0.1:${httpPort};`],
    [/listen 443 ssl http2;/, `listen 127.0.0.1:${tlsPort} ssl http2;`],
    [/^\s*listen \[::\]:.*$/gm, ''],
    [/ssl_certificate\s+\S+;/, `ssl_certificate ${certificate};`],
    [/ssl_certificate_key\s+\S+;/, `ssl_certificate_key ${key};`],
  ];
  let site = readFileSync(exampleSite, 'utf8');
  for (const [pattern, value] of replacements) {
    assert.match(site, pattern, `the example site still has ${pattern}`);
    site = site.replace(pattern, value);
  }
  return site;
}

const setCookieOf = (response) => response.headers.get('set-cookie') ?? '';

test('with TLSSelfSigned=1 the server makes its certificate on first start and serves HTTPS only', async () => {
  const server = await startQuorval({ settings: { Server: { TLSSelfSigned: '1' } } });
  try {
    assert.match(server.url, /^https:\/\/127\.0\.0\.1:\d+\/$/);
    const certificate = path.join(server.home, 'Data', 'https-certificate.pem');
    const key = path.join(server.home, 'Data', 'https-key.pem');
    assert.equal(statSync(key).mode & 0o777, 0o600);
    assert.match(server.log(), /web: +HTTPS, certificate .*https-certificate\.pem \(self-signed, made now\)/);

    const fetch = tlsFetch({ ca: readFileSync(certificate), localAddress: CLIENT });
    const page = await fetch(server.url);
    assert.equal(page.status, 200);
    assert.match(await page.text(), /id="cboLogin"/);
    assert.match(setCookieOf(page), /QSID=[0-9a-f]{32};.*; secure/);
    assert.equal(page.headers.get('strict-transport-security'), 'max-age=31536000');

    const browser = new HttpSession(server.url, { fetch });
    assert.ok(await browser.login('Administrator', 'tulip'), 'the Administrator logs in over HTTPS');
    await until(() => server.log().includes(`${CLIENT} POST /event 200`), { what: 'the event logged with its address' });

    // The same port does not answer in the clear.
    await assert.rejects(tlsFetch({})(server.url.replace('https:', 'http:')));
  } finally {
    await server.stop();
  }
});

test('behind the example nginx site: TLS ends at nginx, the cookie is Secure and the client address is kept', async () => {
  const server = await startQuorval({ settings: { Server: { TrustedProxies: '127.0.0.1' } } });
  let nginx;
  try {
    assert.match(server.url, /^http:\/\//);
    const upstreamPort = Number(new URL(server.url).port);
    const [tlsPort, httpPort] = [await freePort(), await freePort()];
    const { certificate, key } = makeThrowawayCertificate(scratch);
    nginx = await startNginx({ site: exampleSiteFor({ tlsPort, httpPort, upstreamPort, certificate, key }), port: tlsPort });
    const viaNginx = `https://127.0.0.1:${tlsPort}/`;
    const fetch = tlsFetch({ ca: readFileSync(certificate), localAddress: CLIENT });

    // A forged X-Forwarded-For from the browser is not believed: nginx adds the real address after it.
    const page = await fetch(viaNginx, { headers: { 'X-Forwarded-For': '198.51.100.7' } });
    assert.equal(page.status, 200);
    assert.match(await page.text(), /id="cboLogin"/);
    assert.match(setCookieOf(page), /QSID=[0-9a-f]{32};.*; secure/);
    assert.equal(page.headers.get('strict-transport-security'), 'max-age=31536000');
    await until(() => server.log().includes(`${CLIENT} GET / 200`), { what: 'the page logged with the client address' });
    assert.doesNotMatch(server.log(), /198\.51\.100\.7/);

    // A failed login is logged, and counted by the throttle, under the browser's address, not nginx's.
    const guesser = new HttpSession(viaNginx, { fetch });
    assert.equal(await guesser.login('Administrator', 'wrong guess'), false);
    await until(() => server.log().includes(`failed login as 'Administrator' from ${CLIENT}`),
      { what: 'the failed login logged with the browser address' });

    const browser = new HttpSession(viaNginx, { fetch });
    assert.ok(await browser.login('Administrator', 'tulip'), 'the Administrator logs in through nginx');

    // Plain HTTP at nginx sends the browser on to HTTPS.
    const plain = await fetch(`http://127.0.0.1:${httpPort}/Files/x.gif`, { headers: { Host: 'booking.example.org' } });
    assert.equal(plain.status, 301);
    assert.equal(plain.headers.get('location'), 'https://booking.example.org/Files/x.gif');

    // Straight to the server, the same headers from an address not trusted count for nothing.
    const direct = await fetch(server.url, { headers: { 'X-Forwarded-Proto': 'https', 'X-Forwarded-For': '198.51.100.7' } });
    assert.equal(direct.status, 200);
    assert.match(setCookieOf(direct), /QSID=/);
    assert.doesNotMatch(setCookieOf(direct), /secure/i);
    assert.equal(direct.headers.get('strict-transport-security'), null);
    assert.doesNotMatch(server.log(), /198\.51\.100\.7/);
  } finally {
    await nginx?.stop();
    await server.stop();
  }
});
