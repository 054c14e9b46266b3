// The part of fetch() the bench's session uses, over one kept-alive connection of node's own
// HTTP client. Node's fetch adds about 0.7 ms to every round trip on this machine, more
// than the server takes for a week of one resource; the bench times the server, so its
// client should add as little as it can.
import http from 'node:http';

export function keepAliveFetch() {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  return (url, { method = 'GET', headers = {}, body, signal } = {}) =>
    new Promise((resolve, reject) => {
      const sent = body === undefined ? undefined : Buffer.from(body);
      const request = http.request(new URL(url), {
        method,
        agent,
        signal,
        headers: sent ? { ...headers, 'Content-Length': sent.length } : headers,
      });
      request.on('error', reject);
      request.on('response', (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('error', reject);
        response.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          resolve({
            status: response.statusCode,
            headers: { get: (name) => {
              const value = response.headers[name.toLowerCase()];
              return value === undefined ? null : Array.isArray(value) ? value.join(', ') : String(value);
            } },
            text: async () => text,
          });
        });
      });
      request.end(sent);
    });
}
