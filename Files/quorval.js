// Quorval browser runtime: posts control events with the page's input values, applies the
// server's answers (updates, page swaps, alerts, confirmations, new windows, session end),
// and runs menus, shortcuts, accelerators and timers. No framework, no outside files.

const pageRoot = () => document.getElementById('q-page');
// The server renews the token (and the session cookie) at a login; see apply().
let csrfToken = document.querySelector('meta[name="csrf-token"]')?.content ?? '';
let serial = Number(pageRoot()?.dataset.serial ?? 0);
// The page's name in the browser's history (see the history section); empty for the login page.
let place = pageRoot()?.dataset.place ?? '';
let busy = false;
let closed = false;
const queue = [];
const timers = new Map();
let dialogChain = Promise.resolve();

// ---- values ---------------------------------------------------------------------------------

function fieldOf(el) {
  return el.matches('input, select, textarea') ? el : el.querySelector('input:not(.q-date-picker), select, textarea');
}

function readValue(el) {
  const field = fieldOf(el);
  switch (el.dataset.input) {
    case 'text': return field ? field.value : '';
    case 'check': return field ? field.checked : false;
    case 'select': {
      // A captioned entry keeps its text as the value and its index in data-i.
      const chosen = field?.selectedOptions[0];
      return chosen ? Number(chosen.dataset.i ?? chosen.value) : -1;
    }
    case 'multi': return field ? [...field.selectedOptions].map((o) => Number(o.value)) : [];
    case 'radio': {
      const chosen = el.querySelector('input:checked');
      return chosen ? Number(chosen.value) : -1;
    }
    case 'planner': {
      const chosen = el.querySelector('.q-pi.q-sel');
      return chosen ? Number(chosen.dataset.i) : -1;
    }
    default: return null;
  }
}

function collectValues() {
  const values = {};
  for (const el of pageRoot().querySelectorAll('[data-input]')) {
    if (el.closest('[hidden]') || !el.id) continue;
    values[el.id] = readValue(el);
  }
  return values;
}

// ---- posting --------------------------------------------------------------------------------

// Posts one event; events raised while one is under way wait their turn (timer ticks are dropped).
async function post(control, event, args = {}, { droppable = false, fromHistory = false } = {}) {
  if (closed) return;
  if (busy) {
    // A queued event's promise settles once its own answer has been applied.
    if (!droppable) return new Promise((resolve) => queue.push([control, event, args, { fromHistory }, resolve]));
    return;
  }
  busy = true;
  const slow = setTimeout(() => document.body.classList.add('q-busy'), 200);
  try {
    const response = await fetch('/event', {
      method: 'POST',
      credentials: 'same-origin',
      headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': csrfToken },
      body: JSON.stringify({ serial, control, event, args, values: collectValues() }),
    });
    typed.clear();  // the values reached the server, which renders them again on a reload
    const answer = await response.json().catch(() => ({}));
    clearTimeout(slow);
    document.body.classList.remove('q-busy');
    if (!response.ok) {
      await showAlerts([answer.error ?? `The server answered ${response.status}.`]);
      if (response.status === 403) location.reload();
    } else {
      await apply(answer, { fromHistory });
    }
  } catch (error) {
    await showAlerts([`The server could not be reached (${error.message}).`]);
  } finally {
    clearTimeout(slow);
    document.body.classList.remove('q-busy');
    busy = false;
    const next = queue.shift();
    if (next) {
      const [control, event, args, options, resolve] = next;
      post(control, event, args, options).then(resolve);
    }
  }
}

async function apply(answer, { fromHistory = false } = {}) {
  if (answer.csrf !== undefined) {
    csrfToken = answer.csrf;
    document.querySelector('meta[name="csrf-token"]')?.setAttribute('content', csrfToken);
  }
  if (answer.reload) {
    location.reload();
    return;
  }
  if (answer.close !== undefined) {
    await showAlerts(answer.alerts ?? []);
    showClosed(answer.close);
    return;
  }
  if (answer.page !== undefined) {
    pageRoot().innerHTML = answer.page;
    serial = answer.serial;
    pageRoot().dataset.serial = String(serial);
    if (answer.title !== undefined) document.title = answer.title || 'Quorval Web';
    pageRoot().title = answer.hint ?? '';
    queue.length = 0;  // events raised on the old page must not reach the new one
    typed.clear();
    window.scrollTo(0, 0);
    enterPlace(answer.place ?? '', fromHistory);
  } else if (fromHistory) {
    // The page asked for was refused or cannot be shown again: the entry names the page shown.
    history.replaceState({ quorval: place }, '');
  }
  for (const update of answer.updates ?? []) replaceControl(update.id, update.html);
  bindTimers();
  loadPlanner();
  paintSwatches();
  if (answer.focus) focusControl(answer.focus);
  for (const w of answer.open ?? []) openWindow(w);
  await showAlerts(answer.alerts ?? []);
  if (answer.confirm) {
    const yes = await ask(answer.confirm.text, true);
    post('', 'confirm', { id: answer.confirm.id, yes });
  }
  if (answer.redirect) location.href = answer.redirect;
}

function replaceControl(id, html) {
  const old = document.getElementById(id);
  if (!old) return;
  const focused = document.activeElement;
  const focusedId = focused && old.contains(focused) ? (focused.id || old.id) : null;
  const template = document.createElement('template');
  template.innerHTML = html;
  old.replaceWith(template.content);
  if (focusedId) focusControl(focusedId);
}

function focusControl(id) {
  const el = document.getElementById(id);
  if (!el) return;
  const target = el.matches('input, select, textarea, button, a') ? el : el.querySelector('input, select, textarea, button, a');
  target?.focus();
}

function openWindow({ url, name, features }) {
  const opened = window.open(url, name || '_blank', features || '');
  if (!opened) showToast('The browser blocked a new window.', url);
}

// ---- dialogs --------------------------------------------------------------------------------

// Shows text in the page's dialog; resolves true for OK. Dialogs queue one after another.
function ask(text, withCancel) {
  const shown = dialogChain.then(() => new Promise((resolve) => {
    const dialog = document.getElementById('alert');
    const back = document.activeElement;
    document.getElementById('alert-text').textContent = text;
    document.getElementById('alert-cancel').hidden = !withCancel;
    dialog.returnValue = '';
    dialog.addEventListener('close', () => {
      resolve(dialog.returnValue === 'ok');
      if (back && document.contains(back)) back.focus();
    }, { once: true });
    dialog.showModal();
    document.getElementById('alert-ok').focus();
  }));
  dialogChain = shown.catch(() => {});
  return shown;
}

async function showAlerts(texts) {
  for (const text of texts) await ask(text, false);
}

function dialogOpen() {
  return document.getElementById('alert')?.open ?? false;
}

function showClosed(text) {
  closed = true;
  for (const id of [...timers.keys()]) stopTimer(id);
  const box = document.createElement('div');
  box.className = 'q-closed';
  // The closing text ("Goodbye!") is what the page now is: its heading.
  const message = document.createElement('h1');
  message.textContent = text;
  const again = document.createElement('a');
  again.href = '/';
  again.className = 'q-button q-primary';
  again.textContent = 'Start again';
  box.append(message, again);
  pageRoot().replaceChildren(box);
  again.focus();
}

function showToast(text, url) {
  const toast = document.createElement('div');
  toast.className = 'q-toast';
  toast.setAttribute('role', 'status');
  const link = document.createElement('a');
  link.href = url;
  link.target = '_blank';
  link.rel = 'noopener';
  link.textContent = 'Open it';
  toast.append(`${text} `, link);
  document.body.append(toast);
  setTimeout(() => toast.remove(), 10000);
}

// ---- timers ---------------------------------------------------------------------------------

function stopTimer(id) {
  clearInterval(timers.get(id)?.handle);
  timers.delete(id);
}

function bindTimers() {
  const wanted = new Map();
  for (const el of pageRoot().querySelectorAll('[data-timer]')) wanted.set(el.id, Number(el.dataset.timer));
  for (const [id, timer] of timers) {
    if (wanted.get(id) !== timer.interval) stopTimer(id);
  }
  for (const [id, interval] of wanted) {
    if (timers.has(id) || !(interval > 0)) continue;
    const handle = setInterval(() => {
      if (!dialogOpen()) post(id, 'timer', {}, { droppable: true });
    }, interval);
    timers.set(id, { interval, handle });
  }
}

// ---- control events -------------------------------------------------------------------------

function controlOf(target) {
  const el = target.closest('[data-on]');
  return el && pageRoot().contains(el) ? el : null;
}

function binds(el, event) {
  return (el?.dataset.on ?? '').split(' ').includes(event);
}

async function confirmed(el) {
  return !el.dataset.confirm || ask(el.dataset.confirm, true);
}

// The skip link: past the menu bar, the tool bars and the notices to the first control of the
// page's own content (the schedule's planner, a form's first field); the page itself when none.
function skipToContent(e) {
  e.preventDefault();
  const root = pageRoot();
  const focusable = 'input:not([type=hidden]):not(.q-date-picker), select, textarea, button, a[href], [tabindex]:not([tabindex="-1"])';
  const target = [...root.querySelectorAll(focusable)].find((el) => !el.disabled && el.getClientRects().length > 0 &&
    !el.closest('.q-menubar, .q-toolbar, .q-banner, [hidden]'));
  (target ?? root).focus();
}

// A copy button: its field's text goes to the clipboard. Where the browser refuses (an address
// that is not a secure context), the text stays selected for the keyboard's own copy.
async function copyField(button) {
  const field = document.getElementById(button.dataset.copy);
  const input = field?.matches('input, textarea') ? field : field?.querySelector('input, textarea');
  if (!input) return;
  input.focus();
  input.select();
  try {
    await navigator.clipboard.writeText(input.value);
  } catch {
    return;
  }
  const caption = button.textContent;
  button.textContent = 'Copied';
  setTimeout(() => { button.textContent = caption; }, 1500);
}

// A read-only text meant to be copied is selected whole as it gets the focus.
document.addEventListener('focusin', (e) => {
  if (e.target.matches?.('.q-copy-text')) e.target.select();
});

document.addEventListener('click', async (e) => {
  if (e.target.closest('.q-skip')) return skipToContent(e);
  if (closed) return;
  if (e.target.closest('.q-menubar')) return menuClick(e);
  closeMenus();
  const copier = e.target.closest('[data-copy]');
  if (copier) return copyField(copier);
  const el = controlOf(e.target);
  if (!el || el.getAttribute('aria-disabled') === 'true') return;
  const part = e.target.closest('[data-row], [data-page], [data-button], [data-tab], [data-node], .q-date-button');
  if (part?.classList.contains('q-date-button')) return openPicker(el);
  if (part?.dataset.page !== undefined) return post(el.id, 'page', { page: Number(part.dataset.page) });
  if (part?.dataset.row !== undefined) return post(el.id, 'rowclick', { row: Number(part.dataset.row) });
  if (part?.dataset.tab !== undefined) return post(el.id, 'change', { tab: Number(part.dataset.tab) });
  if (part?.dataset.node !== undefined) return post(el.id, 'click', { item: Number(part.dataset.node) });
  if (part?.dataset.button !== undefined) {
    if (await confirmed(part)) post(el.id, 'click', { button: part.dataset.button });
    return;
  }
  if (el.dataset.input === 'check' || el.dataset.input === 'radio') return;  // posted on change
  if (el.matches('a')) e.preventDefault();
  if (binds(el, 'click') && (await confirmed(el))) post(el.id, 'click');
});

document.addEventListener('change', (e) => {
  if (closed) return;
  if (e.target.classList.contains('q-date-picker')) return pickerChanged(e.target);
  const el = controlOf(e.target);
  if (!el) return;
  if (el.dataset.input === 'check' || el.dataset.input === 'radio') {
    if (binds(el, 'click')) post(el.id, 'click');
  } else if (binds(el, 'change')) {
    post(el.id, 'change');
  }
});

document.addEventListener('focusout', (e) => {
  const el = controlOf(e.target);
  if (el && binds(el, 'exit') && !el.contains(e.relatedTarget)) post(el.id, 'exit');
});

const keyUpWaits = new Map();
document.addEventListener('keyup', (e) => {
  const el = controlOf(e.target);
  if (!el || !binds(el, 'keyup')) return;
  clearTimeout(keyUpWaits.get(el.id));
  keyUpWaits.set(el.id, setTimeout(() => post(el.id, 'keyup'), 250));
});

// ---- record pages: the key box and the colour field -------------------------------------------

// Tab from a record's key box: the fields after it unlock once the server has the key, so
// the key is sent first and the focus then goes to the first field, now free.
document.addEventListener('keydown', async (e) => {
  if (e.key !== 'Tab' || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey || closed) return;
  const key = e.target.closest?.('.q-key');
  const form = key?.closest('.q-form');
  if (!form || !key.value.trim()) return;
  const after = (el) => key.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING;
  const fields = () => [...form.querySelectorAll('input, select, textarea')].filter((el) =>
    after(el) && el.type !== 'hidden' && !el.closest('[hidden]'));
  if (!fields()[0]?.disabled) return;
  e.preventDefault();
  clearTimeout(keyUpWaits.get(key.id));
  await post(key.id, 'keyup');
  const first = fields().find((el) => !el.disabled);
  (first ?? key).focus();
});

// A stored colour holds red in its low byte and blue in its high one; the server turns names
// and #RRGGBB into that number, so the swatch reads numbers only.
function paintSwatch(field) {
  const box = field.querySelector('input');
  const swatch = field.querySelector('.q-swatch');
  if (!box || !swatch) return;
  const text = box.value.trim();
  const value = /^[+]?\d+$/.test(text) ? Number(text) : NaN;
  const known = value >= 0 && value <= 0xFFFFFF;
  swatch.classList.toggle('q-swatch-none', !known);
  swatch.style.backgroundColor = known ? `rgb(${value & 255}, ${(value >> 8) & 255}, ${(value >> 16) & 255})` : '';
}

function paintSwatches() {
  for (const field of pageRoot()?.querySelectorAll('.q-color-field') ?? []) paintSwatch(field);
}

document.addEventListener('input', (e) => {
  const field = e.target.closest?.('.q-color-field');
  if (field) paintSwatch(field);
});

// ---- date picker ----------------------------------------------------------------------------

function pad(n, width) {
  return String(n).padStart(width, '0');
}

function formatDate(iso, format) {
  const [y, m, d] = iso.split('-').map(Number);
  return format.replace(/yyyy|yy|mm|m|dd|d/g, (t) => ({
    yyyy: pad(y, 4), yy: pad(y % 100, 2), mm: pad(m, 2), m: String(m), dd: pad(d, 2), d: String(d),
  })[t]);
}

function parseDate(text, format) {
  const order = format.match(/yyyy|yy|mm|m|dd|d/g) ?? [];
  const numbers = text.match(/\d+/g) ?? [];
  if (numbers.length !== order.length) return '';
  const parts = {};
  order.forEach((t, i) => { parts[t[0]] = Number(numbers[i]); });
  let y = parts.y;
  if (y < 100) y += 2000;
  if (!(parts.m >= 1 && parts.m <= 12 && parts.d >= 1 && parts.d <= 31)) return '';
  return `${pad(y, 4)}-${pad(parts.m, 2)}-${pad(parts.d, 2)}`;
}

function openPicker(el) {
  const picker = el.querySelector('.q-date-picker');
  const text = fieldOf(el);
  if (!picker || !text) return;
  picker.value = parseDate(text.value, el.dataset.format ?? 'yyyy-mm-dd');
  try {
    picker.showPicker();
  } catch {
    picker.focus();
  }
}

function pickerChanged(picker) {
  const el = picker.closest('.q-datefield');
  const text = fieldOf(el);
  if (!picker.value || !text) return;
  text.value = formatDate(picker.value, el.dataset.format ?? 'yyyy-mm-dd');
  text.dispatchEvent(new Event('change', { bubbles: true }));
  text.focus();
}

// ---- menus ----------------------------------------------------------------------------------

function closeMenus(except) {
  for (const button of document.querySelectorAll('.q-menubar [aria-expanded="true"]')) {
    if (button !== except && !button.parentElement.contains(except)) button.setAttribute('aria-expanded', 'false');
  }
}

function openMenu(button, focusFirst) {
  closeMenus(button);
  button.setAttribute('aria-expanded', 'true');
  if (focusFirst) button.parentElement.querySelector(':scope > ul > li > button:not([disabled])')?.focus();
}

function menuClick(e) {
  const button = e.target.closest('button[data-item]');
  if (!button || button.disabled) return;
  if (button.getAttribute('aria-haspopup')) {
    const open = button.getAttribute('aria-expanded') === 'true';
    if (open) button.setAttribute('aria-expanded', 'false');
    else openMenu(button, e.detail === 0);
    return;
  }
  activateItem(button);
}

function activateItem(button) {
  closeMenus();
  const bar = button.closest('.q-menubar');
  document.activeElement?.blur();
  post(bar.id, 'click', { item: button.dataset.item });
}

document.addEventListener('mouseover', (e) => {
  const top = e.target.closest('.q-menu-top');
  if (top && !top.disabled && document.querySelector('.q-menubar .q-menu-top[aria-expanded="true"]')) openMenu(top, false);
});

function keyName(e) {
  if (e.code.startsWith('Key')) return e.code.slice(3);
  if (e.code.startsWith('Digit')) return e.code.slice(5);
  return e.key.length === 1 ? e.key.toUpperCase() : e.key;
}

function shortcutOf(e) {
  const parts = [];
  if (e.ctrlKey || e.metaKey) parts.push('ctrl');
  if (e.shiftKey) parts.push('shift');
  if (e.altKey) parts.push('alt');
  parts.push(keyName(e).toLowerCase());
  return parts.join('+');
}

function normalShortcut(text) {
  const parts = text.toLowerCase().split('+').map((p) => p.trim());
  const key = parts.pop();
  const mods = ['ctrl', 'shift', 'alt'].filter((m) => parts.includes(m));
  return [...mods, key].join('+');
}

function usable(button) {
  return !button.disabled && !button.closest('li:has(> button:disabled) ul, [hidden]');
}

function menuKeys(e) {
  const open = [...document.querySelectorAll('.q-menubar [aria-expanded="true"]')].pop();
  if (open) {
    const list = open.parentElement.querySelector(':scope > ul');
    const items = [...list.querySelectorAll(':scope > li > button:not([disabled])')];
    const at = items.indexOf(document.activeElement);
    if (e.key === 'Escape') {
      open.setAttribute('aria-expanded', 'false');
      open.focus();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      const step = e.key === 'ArrowDown' ? 1 : -1;
      items[(at + step + items.length) % items.length]?.focus();
    } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
      const tops = [...document.querySelectorAll('.q-menubar .q-menu-top:not([disabled])')];
      const top = open.closest('.q-menu-bar > li')?.querySelector(':scope > button');
      const next = tops[(tops.indexOf(top) + (e.key === 'ArrowRight' ? 1 : -1) + tops.length) % tops.length];
      if (next) openMenu(next, true);
    } else if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key.length === 1) {
      const item = items.find((b) => b.dataset.accel === e.key.toLowerCase());
      if (!item) return false;
      if (item.getAttribute('aria-haspopup')) openMenu(item, true);
      else activateItem(item);
    } else {
      return false;
    }
    return true;
  }
  if (e.altKey && !e.ctrlKey && !e.shiftKey && !e.metaKey) {
    const letter = keyName(e).toLowerCase();
    const top = [...document.querySelectorAll('.q-menubar .q-menu-top')].find((b) => b.dataset.accel === letter && !b.disabled);
    if (top) {
      openMenu(top, true);
      return true;
    }
  }
  return false;
}

// Where the keyboard edits text or a choice, the field's own keys (select all, copy, paste,
// undo, ...) come before the page's shortcuts.
const textInputTypes = new Set(['', 'text', 'password', 'search', 'email', 'url', 'tel', 'number', 'date',
  'time', 'datetime-local', 'month', 'week']);
function editable(target) {
  if (!(target instanceof Element)) return false;
  if (target.isContentEditable || target.matches('textarea, select')) return true;
  return target.matches('input') && textInputTypes.has((target.getAttribute('type') ?? '').toLowerCase());
}

// A shortcut a field may use itself: any with Ctrl or Cmd. Function keys and Alt+letter
// (the menu keys) belong to no field.
const fieldKeys = (e) => e.ctrlKey || e.metaKey;

document.addEventListener('keydown', (e) => {
  if (closed || dialogOpen() || e.repeat) return;
  const inField = editable(e.target);
  const pressed = shortcutOf(e);
  const item = inField && fieldKeys(e) ? null : [...pageRoot().querySelectorAll('.q-menubar [data-shortcut]')]
    .find((b) => normalShortcut(b.dataset.shortcut) === pressed);
  if (item) {
    e.preventDefault();
    if (usable(item)) activateItem(item);
    return;
  }
  if (menuKeys(e)) {
    e.preventDefault();
    return;
  }
  if (e.key === 'Enter' && !e.ctrlKey && !e.altKey && !e.metaKey &&
      e.target.matches?.('input[type="text"], input[type="password"]')) {
    // A field that handles Enter itself (the schedule's date) goes first; else the page's default button.
    const own = controlOf(e.target);
    if (own && binds(own, 'enter')) {
      e.preventDefault();
      post(own.id, 'enter');
      return;
    }
    const button = pageRoot().querySelector('button[data-default]:not([disabled])');
    if (button) {
      e.preventDefault();
      button.click();
    }
  } else if (e.key === 'Escape') {
    pageRoot().querySelector('button[data-cancel]:not([disabled])')?.click();
  }
});

// ---- planner --------------------------------------------------------------------------------

// The planner's behaviour lives in a module of its own, loaded (with this module's version) the
// first time a page holds a planner.
let plannerLoading = null;
function loadPlanner() {
  if (plannerLoading || !pageRoot()?.querySelector('.q-planner')) return;
  const url = new URL(`quorval-planner.js${new URL(import.meta.url).search}`, import.meta.url);
  plannerLoading = import(url.href)
    .then((planner) => planner.attach({ post, ask, showAlerts, dialogOpen }))
    .catch((error) => showAlerts([`The planner could not be loaded (${error.message}).`]));
}

// ---- history and reload ---------------------------------------------------------------------

// Every page change to another page is a history entry named by the page's place, so Back and
// Forward ask the server for that page, which shows it as its menu entry would (refusals
// included). Leaving the login page (no place) or staying on the same place (a refreshed
// schedule) replaces the entry instead: Back never returns to a login that is over.
function enterPlace(next, fromHistory) {
  const before = place;
  place = next;
  pageRoot().dataset.place = place;
  if (fromHistory || before === '' || before === place) history.replaceState({ quorval: place }, '');
  else history.pushState({ quorval: place }, '');
}

window.addEventListener('popstate', (e) => {
  const wanted = e.state?.quorval;
  if (closed || typeof wanted !== 'string' || wanted === place) return;
  post('', 'history', { place: wanted }, { fromHistory: true });
});

// Fields typed into since their values last reached the server. Values that reached it come
// back with the page on a reload; these are kept in the tab over a reload of the same page.
const typed = new Set();
const TYPED_KEY = 'quorval-typed';

function typedField(el) {
  const field = el?.dataset.input === 'text' ? fieldOf(el) : null;
  // Passwords never go into the browser's storage.
  return field && field.type !== 'password' ? field : null;
}

document.addEventListener('input', (e) => {
  const el = e.target.closest?.('[data-input]');
  if (el?.id && pageRoot().contains(el)) typed.add(el.id);
});

window.addEventListener('pagehide', () => {
  const values = {};
  for (const id of typed) {
    const field = typedField(document.getElementById(id));
    if (field) values[id] = field.value;
  }
  if (closed || Object.keys(values).length === 0) sessionStorage.removeItem(TYPED_KEY);
  else sessionStorage.setItem(TYPED_KEY, JSON.stringify({ serial, place, values }));
});

// A reload renders the page anew with the next serial: values kept for exactly that page go
// back into their fields, and count as typed until they reach the server.
function restoreTyped() {
  let kept = null;
  try {
    kept = JSON.parse(sessionStorage.getItem(TYPED_KEY) ?? 'null');
  } catch {
    kept = null;
  }
  sessionStorage.removeItem(TYPED_KEY);
  if (!kept || kept.serial + 1 !== serial || kept.place !== place) return;
  for (const [id, value] of Object.entries(kept.values ?? {})) {
    const field = typedField(document.getElementById(id));
    if (!field || typeof value !== 'string') continue;
    field.value = value;
    typed.add(id);
  }
}

// ---- start ----------------------------------------------------------------------------------

const boot = JSON.parse(pageRoot()?.dataset.boot || '{}');
history.replaceState({ quorval: place }, '');
restoreTyped();
bindTimers();
apply(boot);
