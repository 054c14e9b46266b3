// One browser session spoken over plain HTTP (no browser): the page GET, the session cookie,
// the page token, the page serial and control events, kept in step the way the runtime does.
//
//   const s = new HttpSession('http://127.0.0.1:PORT/');      // { fetch } may replace the global fetch
//   await s.get();                                   // GET /: cookie, token, serial, page body
//   await s.login('Administrator', 'tulip');         // picks the login ID, posts btnOK; true once past the login page
//   const answer = await s.event('btnOK', 'click', {}, { edtPassword: 'x' });
//   s.cookie, s.csrfToken, s.serial, s.title, s.body  // current state
//   s.control(id), s.options(id), s.value(id)        // read the current page's controls
//
// event(control, event, args, values) posts {serial, control, event, args, values} and applies
// the answer: a new page (body, serial, title), control updates, a new cookie or page token. Only the values passed are
// sent (the server keeps every other control's value). The answer JSON is returned as is, with
// `status` (HTTP status) and `ms` (round trip) added. A `reload` answer or a 403 is followed by
// a fresh GET, as the browser does; `reloads` counts them. Every request has a time limit
// (`timeoutMs`, default 10 s) and throws on network failures and limits.

const VOID_TAGS = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);

function decodeEntities(text) {
  return text.replace(/&(#x[0-9a-f]+|#\d+|amp|lt|gt|quot|apos|#39);/gi, (_, e) => {
    const lower = e.toLowerCase();
    if (lower.startsWith('#x')) return String.fromCodePoint(parseInt(lower.slice(2), 16));
    if (lower.startsWith('#')) return String.fromCodePoint(Number(lower.slice(1)));
    return { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" }[lower];
  });
}

// The attribute value of the first tag in `tag` (an opening tag's text), or undefined.
export function attrOf(tag, name) {
  const match = tag.match(new RegExp(`\\s${name}(?:="([^"]*)"|(?=[\\s>/]))`));
  if (!match) return undefined;
  return match[1] === undefined ? '' : decodeEntities(match[1]);
}

// The element with the given id in `html`: { start, end, tag, outer, inner }, or null. Tags are
// balanced by name, which is enough for the server's well-formed output.
export function findElement(html, id) {
  const open = new RegExp(`<([a-zA-Z][a-zA-Z0-9-]*)\\b[^>]*\\sid="${id.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}"[^>]*>`);
  const match = open.exec(html);
  if (!match) return null;
  const name = match[1].toLowerCase();
  const start = match.index;
  const afterOpen = start + match[0].length;
  if (VOID_TAGS.has(name)) return { start, end: afterOpen, tag: match[0], outer: match[0], inner: '' };
  const tags = new RegExp(`<(/?)${name}\\b[^>]*>`, 'gi');
  tags.lastIndex = afterOpen;
  let depth = 1;
  for (let t = tags.exec(html); t; t = tags.exec(html)) {
    depth += t[1] ? -1 : 1;
    if (depth === 0) {
      const end = t.index + t[0].length;
      return { start, end, tag: match[0], outer: html.slice(start, end), inner: html.slice(afterOpen, t.index) };
    }
  }
  return { start, end: html.length, tag: match[0], outer: html.slice(start), inner: html.slice(afterOpen) };
}

export class HttpSession {
  // url: the server's root, e.g. 'http://127.0.0.1:8080/'.
  constructor(url, { timeoutMs = 10000, fetch = globalThis.fetch } = {}) {
    this.url = new URL('/', url).href;
    this.fetch = fetch;
    this.timeoutMs = timeoutMs;
    this.cookie = '';
    this.csrfToken = '';
    this.serial = 0;
    this.title = '';
    this.body = '';
    this.boot = {};
    this.reloads = 0;
  }

  // GET / as a browser opening the page; returns { status, ms }. Throws unless the answer is 200.
  async get() {
    const started = performance.now();
    const response = await this.fetch(this.url, {
      headers: this.cookie ? { Cookie: `QSID=${this.cookie}` } : {},
      signal: AbortSignal.timeout(this.timeoutMs),
    });
    const html = await response.text();
    const ms = performance.now() - started;
    if (response.status !== 200) throw new Error(`GET / answered ${response.status}: ${html.slice(0, 200)}`);
    this.#takeCookie(response);
    this.csrfToken = html.match(/<meta name="csrf-token" content="([^"]*)">/)?.[1] ?? '';
    this.title = decodeEntities(html.match(/<title>([^<]*)<\/title>/)?.[1] ?? '');
    const root = findElement(html, 'q-page');
    if (!root) throw new Error('GET / answered a page without #q-page');
    this.serial = Number(attrOf(root.tag, 'data-serial') ?? 0);
    this.boot = JSON.parse(attrOf(root.tag, 'data-boot') || '{}');
    this.body = root.inner;
    return { status: response.status, ms };
  }

  // Posts one control event and applies its answer (see the file's header).
  async event(control, event, args = {}, values = {}) {
    const started = performance.now();
    const response = await this.fetch(new URL('event', this.url), {
      method: 'POST',
      headers: {
        'Content-Type': 'application/json',
        'X-CSRF-Token': this.csrfToken,
        Cookie: `QSID=${this.cookie}`,
      },
      body: JSON.stringify({ serial: this.serial, control, event, args, values }),
      signal: AbortSignal.timeout(this.timeoutMs),
    });
    const text = await response.text();
    const ms = performance.now() - started;
    this.#takeCookie(response);
    let answer;
    try {
      answer = JSON.parse(text);
    } catch {
      answer = { error: text.slice(0, 200) };
    }
    answer.status = response.status;
    answer.ms = ms;
    if (response.status === 200) this.#apply(answer);
    if (answer.reload || response.status === 403) {
      this.reloads += 1;
      await this.get();
    }
    return answer;
  }

  // A login gives the session a new id (cookie) and page token: both are taken as the browser does.
  #takeCookie(response) {
    const cookie = response.headers.get('set-cookie')?.match(/QSID=([^;]+)/);
    if (cookie) this.cookie = cookie[1];
  }

  #apply(answer) {
    if (answer.csrf !== undefined) this.csrfToken = answer.csrf;
    if (answer.page !== undefined) {
      this.body = answer.page;
      this.serial = answer.serial;
      if (answer.title !== undefined) this.title = answer.title;
    }
    for (const update of answer.updates ?? []) {
      const old = findElement(this.body, update.id);
      if (old) this.body = this.body.slice(0, old.start) + update.html + this.body.slice(old.end);
    }
  }

  // The current page's element with this id ({ tag, outer, inner }), or null.
  control(id) {
    return findElement(this.body, id);
  }

  // A select's options: [{ value, text, selected }].
  options(id) {
    const el = this.control(id);
    if (!el) return [];
    return [...el.inner.matchAll(/<option\b([^>]*)>([^<]*)<\/option>/g)].map(([, attrs, text]) => ({
      value: attrOf(` ${attrs}>`, 'value'),
      text: decodeEntities(text),
      selected: attrOf(` ${attrs}>`, 'selected') !== undefined,
    }));
  }

  // A text field's value (input or textarea, or the field inside a control's wrapper), or undefined.
  value(id) {
    const el = this.control(id);
    if (!el) return undefined;
    const input = /^<input\b/.test(el.tag) ? el.tag : el.inner.match(/<input\b(?![^>]*q-date-picker)[^>]*>/)?.[0];
    if (input) return attrOf(input, 'value') ?? '';
    const area = /^<textarea\b/.test(el.tag) ? el.inner : el.inner.match(/<textarea\b[^>]*>([^<]*)<\/textarea>/)?.[1];
    return area === undefined ? undefined : decodeEntities(area);
  }

  // Opens the page if needed and logs in; true when the answer left the login page.
  async login(loginId, password) {
    if (!this.cookie) await this.get();
    const option = this.options('cboLogin').find((o) => o.text === loginId);
    if (!option) throw new Error(`login ID ${loginId} is not offered on the login page`);
    const answer = await this.event('btnOK', 'click', {}, { cboLogin: Number(option.value), edtPassword: password });
    return answer.status === 200 && this.title !== 'Login' && this.control('cboLogin') === null;
  }
}
