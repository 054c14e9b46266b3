// HTTPS for tests: a throwaway self-signed certificate made with the openssl command, and a
// fetch-like client over node's http/https that trusts only a given certificate and may send
// from a chosen loopback address (so a server can tell the test client from a proxy).
import { execFileSync } from 'node:child_process';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';

// Writes cert.pem and key.pem into `dir` for localhost and 127.0.0.1; returns their paths.
export function makeThrowawayCertificate(dir) {
  const certificate = path.join(dir, 'cert.pem');
  const key = path.join(dir, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes',
    '-keyout', key, '-out', certificate, '-days', '2', '-subj', '/CN=localhost',
    '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1'], { stdio: 'ignore' });
  return { certificate, key };
}

// A function with fetch's shape for what the tests use (method, headers, body; the answer's
// status, headers.get, text()). `ca`: the only certificate trusted for https addresses (its
// name and chain are checked); `localAddress`: the address to send from. A `Cookie` header
// and a `set-cookie` answer pass through as they are.
export function tlsFetch({ ca, localAddress } = {}) {
  return (url, { method = 'GET', headers = {}, body, signal } = {}) => new Promise((resolve, reject) => {
    const target = new URL(url);
    const client = target.protocol === 'https:' ? https : http;
    const request = client.request(target, { method, headers, ca, localAddress, signal, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('error', reject);
      response.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        resolve({
          status: response.statusCode,
          headers: {
            get: (name) => {
              const value = response.headers[name.toLowerCase()];
              return Array.isArray(value) ? value.join(', ') : (value ?? null);
            },
          },
          text: async () => text,
        });
      });
    });
    request.on('error', reject);
    request.end(body);
  });
}
