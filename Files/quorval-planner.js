// Quorval planner runtime: selection, creating by selecting cells, dragging to move, dragging
// the lower edge to resize, the delete control and the keyboard, on pointer events (mouse,
// pen and touch). Items are placed by custom properties (--c column, --b/--e rows, --bo/--eo
// the parts of those rows their own times leave free, --l/--n lanes), so a gesture reads the
// grid's box once and then only writes to the one item it handles; the server answers with
// that item (and any neighbour whose lane changed).
//
// A click on an empty cell only selects it. The question before an item is created comes with
// cells selected by dragging over them, by Shift+click (from the selected cell to the one
// clicked) or by a double click on an empty cell. A double click on an item opens it, as Enter
// does on the selected item.

let runtime = null;
let gesture = null;
let deleteButton = null;
let cellSelection = null;  // { planner, mark, anchor, cells }: the selected empty cells

const MOVE_THRESHOLD = 4;   // pixels before a press becomes a drag
const EDGE = 8;             // pixels at an item's lower edge that resize it

export function attach(api) {
  if (runtime) return;
  runtime = api;
  document.addEventListener('pointerdown', pointerDown);
  document.addEventListener('pointermove', pointerMove);
  document.addEventListener('pointerup', pointerUp);
  document.addEventListener('pointercancel', cancelGesture);
  document.addEventListener('pointerover', pointerOver);
  document.addEventListener('dblclick', doubleClick);
  document.addEventListener('keydown', keyDown);
  document.addEventListener('click', deleteClick, true);
  document.addEventListener('scroll', () => { if (gesture) gesture.geo = geometry(gesture.planner); }, true);
  startNowLine();
}

// ---- helpers --------------------------------------------------------------------------------

const plannerOf = (el) => el?.closest?.('.q-planner') ?? null;
const binds = (planner, event) => (planner.dataset.on ?? '').split(' ').includes(event);
const bodyOf = (planner) => planner.querySelector(':scope > .q-pbody');
const indexOf = (item) => Number(item.dataset.i);

function cellsOf(item) {
  const read = (name) => Number(item.style.getPropertyValue(name) || 0);
  return { column: read('--c'), begin: read('--b'), end: read('--e') };
}

// Puts an element in whole cells: an item dragged there takes the times of the cells' edges.
function place(item, { column, begin, end }) {
  item.style.setProperty('--c', column);
  item.style.setProperty('--b', begin);
  item.style.setProperty('--e', end);
  item.style.removeProperty('--bo');
  item.style.removeProperty('--eo');
}

// Where an item is drawn now, its own times included, to put it back exactly.
function placing(item) {
  const read = (name) => item.style.getPropertyValue(name);
  return { cells: cellsOf(item), bo: read('--bo'), eo: read('--eo') };
}

function restore(item, { cells, bo, eo }) {
  place(item, cells);
  if (bo) item.style.setProperty('--bo', bo);
  if (eo) item.style.setProperty('--eo', eo);
}

function capture(g) {
  try { g.planner.setPointerCapture(g.pointer); } catch { /* the pointer is gone already */ }
}

function geometry(planner) {
  const rect = bodyOf(planner).getBoundingClientRect();
  const cols = Number(planner.dataset.cols) || 1;
  const rows = Number(planner.dataset.rows) || 1;
  return { rect, cols, rows, colWidth: rect.width / cols, rowHeight: rect.height / rows };
}

function cellAt(geo, x, y) {
  const { rect } = geo;
  const inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
  const column = Math.min(geo.cols - 1, Math.max(0, Math.floor((x - rect.left) / geo.colWidth)));
  const row = Math.min(geo.rows - 1, Math.max(0, Math.floor((y - rect.top) / geo.rowHeight)));
  return { inside, column, row };
}

function selectItem(planner, item) {
  for (const other of planner.querySelectorAll('.q-pi.q-sel')) {
    if (other !== item) other.classList.remove('q-sel');
  }
  // The keyboard stays on the grid; the selected item is what a screen reader names there.
  if (item?.id) planner.setAttribute('aria-activedescendant', item.id);
  else planner.removeAttribute('aria-activedescendant');
  if (!item) return;
  clearCellSelection();
  item.classList.add('q-sel');
  giveHint(planner, item);
  showDeleteControl(planner, item);
}

// ---- selected empty cells -------------------------------------------------------------------

function clearCellSelection() {
  cellSelection?.mark.remove();
  cellSelection = null;
}

// The cells from the anchor's row to `row`, in the anchor's column.
function cellsBetween(anchor, row) {
  return { column: anchor.column, begin: Math.min(anchor.row, row), end: Math.max(anchor.row, row) + 1 };
}

function selectCells(planner, anchor, cells) {
  if (!cellSelection || cellSelection.planner !== planner || !cellSelection.mark.isConnected) {
    clearCellSelection();
    const mark = document.createElement('div');
    mark.className = 'q-psel';
    bodyOf(planner).append(mark);
    cellSelection = { planner, mark };
  }
  cellSelection.anchor = anchor;
  cellSelection.cells = cells;
  place(cellSelection.mark, cells);
}

async function askCreate(planner, cells) {
  if (!binds(planner, 'itemcreate')) return;
  const question = planner.dataset.add;
  if (question && !(await runtime.ask(question, true))) return;
  if (cellSelection?.planner === planner) clearCellSelection();
  runtime.post(planner.id, 'itemcreate', cells);
}

function selectedItem(planner) {
  return planner.querySelector('.q-pbody > .q-pi.q-sel');
}

// ---- the delete control (one button, lent to the item under the pointer or selected) ----------

function showDeleteControl(planner, item) {
  if (!binds(planner, 'itemdelete') || item.classList.contains('q-nodel')) return;
  if (!deleteButton) {
    deleteButton = document.createElement('button');
    deleteButton.type = 'button';
    deleteButton.className = 'q-pi-del';
    deleteButton.textContent = '\u00d7';
    deleteButton.tabIndex = -1;
  }
  deleteButton.title = planner.dataset.delHint ?? '';
  deleteButton.setAttribute('aria-label', deleteButton.title);
  if (deleteButton.parentElement !== item) item.append(deleteButton);
}

function pointerOver(e) {
  if (gesture) return;
  const item = e.target.closest?.('.q-pi');
  const planner = plannerOf(item);
  if (!item || !planner) return;
  giveHint(planner, item);
  showDeleteControl(planner, item);
}

// The item's hint, made when first needed: its caption, its times and who it belongs to
// ("Booked by: sam"), the owner looked up in the list the grid carries once.
function giveHint(planner, item) {
  if (item.title) return;
  if (planner.ownersRead !== planner.dataset.owners) {
    planner.ownersRead = planner.dataset.owners;
    planner.owners = JSON.parse(planner.dataset.owners ?? '[]');
  }
  // A grid of items without owners (no booking system behind it) carries no list.
  const owner = planner.owners?.[item.dataset.o];
  item.title = [item.dataset.cap, item.dataset.when, owner !== undefined && `${planner.dataset.ownerCap} ${owner}`]
    .filter(Boolean).join('\n');
  // A group, so that the hint is also the name a screen reader says for the chosen item.
  item.setAttribute('role', 'group');
}

async function deleteItem(planner, item) {
  if (!binds(planner, 'itemdelete') || item.classList.contains('q-nodel')) return;
  const question = planner.dataset.delAsk;
  if (question && !(await runtime.ask(question, true))) return;
  runtime.post(planner.id, 'itemdelete', { item: indexOf(item) });
}

function deleteClick(e) {
  if (!e.target.closest?.('.q-pi-del')) return;
  e.preventDefault();
  e.stopPropagation();
  const item = e.target.closest('.q-pi');
  const planner = plannerOf(item);
  if (item && planner) deleteItem(planner, item);
}

// ---- the list of a crowded cluster ("+N") ---------------------------------------------------

// Shows copies of the items a crowded cluster has no lane for; they answer clicks, double
// clicks, the delete control and the keyboard as the items themselves do.
async function openList(planner, more, byKeyboard = false) {
  closeList();
  const key = more.dataset.k;
  const inert = () => bodyOf(planner).querySelector(`template[data-k="${key}"]`);
  // The server sends a crowd's items the first time its list is opened.
  if (!inert()?.content.firstElementChild) await runtime.post(planner.id, 'crowd', { key });
  const list = document.createElement('div');
  list.className = 'q-plist';
  list.setAttribute('role', 'listbox');
  list.setAttribute('aria-label', more.getAttribute('aria-label') ?? more.textContent);
  list.tabIndex = -1;
  list.opener = more;
  for (const hidden of inert()?.content.querySelectorAll('.q-pi') ?? []) {
    const copy = hidden.cloneNode(true);
    copy.removeAttribute('id');
    copy.classList.remove('q-over', 'q-sel');
    copy.setAttribute('role', 'option');
    list.append(copy);
  }
  if (!more.isConnected) return;
  const box = more.getBoundingClientRect();
  list.style.left = `${Math.max(4, Math.min(box.left, window.innerWidth - 360))}px`;
  list.style.top = `${Math.max(4, Math.min(box.bottom + 2, window.innerHeight - 200))}px`;
  planner.append(list);
  if (byKeyboard) {
    list.focus({ preventScroll: true });
    const first = list.querySelector(':scope > .q-pi');
    if (first) selectItem(planner, first);
  }
}

function closeList() {
  const list = document.querySelector('.q-plist');
  if (!list) return;
  const hadFocus = list.contains(document.activeElement);
  list.remove();
  if (hadFocus && list.opener?.isConnected) list.opener.focus();
}

// Arrows choose among a list's items, Enter opens the chosen one, Delete deletes it.
function listKey(e, list) {
  const planner = plannerOf(list);
  if (!planner) return;
  const items = [...list.querySelectorAll(':scope > .q-pi')];
  const current = list.querySelector(':scope > .q-pi.q-sel');
  if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
    e.preventDefault();
    const at = items.indexOf(current);
    const next = items[Math.min(items.length - 1, Math.max(0, at + (e.key === 'ArrowDown' ? 1 : -1)))];
    if (next) {
      selectItem(planner, next);
      next.scrollIntoView({ block: 'nearest' });
    }
  } else if (e.key === 'Enter' && current && binds(planner, 'itemedit')) {
    e.preventDefault();
    runtime.post(planner.id, 'itemedit', { item: indexOf(current) });
  } else if (e.key === 'Delete' && current) {
    e.preventDefault();
    deleteItem(planner, current);
  }
}

document.addEventListener('keydown', (e) => { if (e.key === 'Escape') closeList(); });

// ---- gestures -------------------------------------------------------------------------------

function pointerDown(e) {
  if (gesture || (e.pointerType === 'mouse' && e.button !== 0)) return;
  const list = e.target.closest?.('.q-plist');
  if (!list) closeList();
  const planner = plannerOf(e.target);
  if (!planner || runtime.dialogOpen() || e.target.closest('.q-pi-del')) return;
  if (list) {
    const item = e.target.closest('.q-pi');
    if (item) selectItem(planner, item);
    return;
  }
  const more = e.target.closest('.q-pmore');
  if (more) {
    openList(planner, more);
    return;
  }
  const body = bodyOf(planner);
  if (!body.contains(e.target)) return;
  planner.focus({ preventScroll: true });
  const geo = geometry(planner);
  const cell = cellAt(geo, e.clientX, e.clientY);
  const item = e.target.closest('.q-pi');
  if (item) {
    selectItem(planner, item);
    const box = item.getBoundingClientRect();
    const atEdge = e.clientY >= box.bottom - EDGE && !item.classList.contains('q-nosize');
    let mode = null;
    if (atEdge && binds(planner, 'itemsize')) mode = 'size';
    else if (!item.classList.contains('q-fixed') && binds(planner, 'itemmove')) mode = 'move';
    e.preventDefault();
    if (!mode) return;
    const from = cellsOf(item);
    // The pointer is captured only once the item is dragged, so the clicks of a double click
    // still reach the item.
    gesture = { planner, geo, item, mode, from, was: placing(item), to: { ...from }, grab: cell.row - from.begin,
      x: e.clientX, y: e.clientY, started: false, outside: false, pointer: e.pointerId };
    return;
  }
  selectItem(planner, null);
  // Shift+click reaches from the selected cell to this one (in the selected cell's column).
  const held = cellSelection?.planner === planner && cellSelection.mark.isConnected ? cellSelection : null;
  const extend = e.shiftKey && held !== null && held.anchor.column === cell.column;
  const anchor = extend ? held.anchor : { column: cell.column, row: cell.row };
  const to = cellsBetween(anchor, cell.row);
  selectCells(planner, anchor, to);
  gesture = { planner, geo, mode: 'create', anchor, to, started: extend, pointer: e.pointerId };
  if (extend) capture(gesture);
  if (e.pointerType !== 'touch') e.preventDefault();
}

function pointerMove(e) {
  if (!gesture) showEdge(e);
  if (!gesture || e.pointerId !== gesture.pointer) return;
  const g = gesture;
  const cell = cellAt(g.geo, e.clientX, e.clientY);
  if (g.mode === 'create') {
    // A selection by dragging starts once the pointer reaches another cell.
    if (!g.started) {
      if (cell.row === g.anchor.row && cell.column === g.anchor.column) return;
      g.started = true;
      capture(g);
    }
    g.to = cellsBetween(g.anchor, cell.row);
    selectCells(g.planner, g.anchor, g.to);
    return;
  }
  if (!g.started) {
    if (Math.abs(e.clientX - g.x) < MOVE_THRESHOLD && Math.abs(e.clientY - g.y) < MOVE_THRESHOLD) return;
    g.started = true;
    capture(g);
    g.item.classList.add('q-dragging');
    deleteButton?.remove();
  }
  if (g.mode === 'move') {
    const length = g.from.end - g.from.begin;
    const begin = Math.min(g.geo.rows - length, Math.max(0, cell.row - g.grab));
    g.to = { column: cell.column, begin, end: begin + length };
    g.outside = !cell.inside;
    g.item.classList.toggle('q-outside', g.outside);
    place(g.item, g.to);
  } else {
    g.to = { ...g.from, end: Math.max(g.from.begin + 1, cell.row + 1) };
    place(g.item, g.to);
  }
}

function finish() {
  const g = gesture;
  gesture = null;
  try { g.planner.releasePointerCapture(g.pointer); } catch { /* already released */ }
  g.item?.classList.remove('q-dragging', 'q-outside');
  return g;
}

function cancelGesture(e) {
  if (!gesture || (e && e.pointerId !== gesture.pointer)) return;
  const g = finish();
  if (g.mode === 'create') clearCellSelection();
  else if (g.started) restore(g.item, g.was);
}

async function pointerUp(e) {
  if (!gesture || e.pointerId !== gesture.pointer) return;
  const g = finish();
  const { planner } = g;
  if (g.mode === 'create') {
    // A click selects its cell and asks nothing; a drag or Shift+click asks.
    if (g.started) await askCreate(planner, g.to);
    return;
  }
  if (!g.started) return;
  const same = g.to.column === g.from.column && g.to.begin === g.from.begin && g.to.end === g.from.end;
  if (g.mode === 'move' && g.outside) {
    restore(g.item, g.was);
    await runtime.showAlerts([planner.dataset.drop]);
    return;
  }
  if (same) {
    restore(g.item, g.was);
    return;
  }
  const event = g.mode === 'move' ? 'itemmove' : 'itemsize';
  runtime.post(planner.id, event, { item: indexOf(g.item), ...g.to });
}

// A double click opens an item, or asks to create one in an empty cell.
function doubleClick(e) {
  const planner = plannerOf(e.target);
  if (!planner || runtime.dialogOpen() || e.target.closest('.q-pi-del, .q-pmore')) return;
  const item = e.target.closest('.q-pi');
  if (item) {
    if (!binds(planner, 'itemedit')) return;
    selectItem(planner, item);
    runtime.post(planner.id, 'itemedit', { item: indexOf(item) });
    return;
  }
  if (!bodyOf(planner).contains(e.target)) return;
  const cell = cellAt(geometry(planner), e.clientX, e.clientY);
  if (!cell.inside) return;
  const anchor = { column: cell.column, row: cell.row };
  const cells = cellsBetween(anchor, cell.row);
  selectCells(planner, anchor, cells);
  askCreate(planner, cells);
}

// The resize cursor over an item's lower edge, where a drag resizes it.
let edgeItem = null;
function showEdge(e) {
  if (e.pointerType !== 'mouse') return;
  const item = e.target.closest?.('.q-pbody > .q-pi');
  if (edgeItem && edgeItem !== item) edgeItem.classList.remove('q-edge');
  edgeItem = item;
  item?.classList.toggle('q-edge', e.clientY >= item.getBoundingClientRect().bottom - EDGE);
}

// ---- the line at the current time ------------------------------------------------------------

// Drawn in the columns whose date is today, at the browser's time, in the day types whose rows
// are times (data-t0: minutes from midnight of the first row; data-unit: minutes per row). A grid
// that runs past midnight shows the small hours in the columns of the day before.
function isoDate(date) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

function drawNowLine(planner) {
  const body = bodyOf(planner);
  if (!body) return;
  const now = new Date();
  const minutes = now.getHours() * 60 + now.getMinutes() + now.getSeconds() / 60;
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  const t0 = Number(planner.dataset.t0);
  const unit = Number(planner.dataset.unit) || 1;
  const rows = Number(planner.dataset.rows) || 1;
  const wanted = [];
  for (const header of planner.querySelectorAll(':scope > .q-ph[data-date]')) {
    const date = header.dataset.date;
    const from = date === isoDate(now) ? minutes : date === isoDate(yesterday) ? minutes + 1440 : NaN;
    const row = (from - t0) / unit;
    if (row >= 0 && row <= rows) wanted.push({ column: Number(header.dataset.col), row });
  }
  const lines = [...body.querySelectorAll(':scope > .q-pnow')];
  wanted.forEach(({ column, row }, i) => {
    let line = lines[i];
    if (!line) {
      line = document.createElement('div');
      line.className = 'q-pnow';
      line.setAttribute('aria-hidden', 'true');
      body.append(line);
    }
    line.style.setProperty('--c', column);
    line.style.setProperty('--r', row.toFixed(3));
  });
  for (const extra of lines.slice(wanted.length)) extra.remove();
}

function drawNowLines() {
  for (const planner of document.querySelectorAll('.q-planner[data-t0]')) drawNowLine(planner);
}

function startNowLine() {
  drawNowLines();
  // Each minute, on the minute; and whenever the server sends a new grid.
  const tick = () => {
    drawNowLines();
    setTimeout(tick, 60000 - (Date.now() % 60000) + 50);
  };
  setTimeout(tick, 60000 - (Date.now() % 60000) + 50);
  let pending = false;
  new MutationObserver(() => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      for (const planner of document.querySelectorAll('.q-planner[data-t0]')) {
        if (!bodyOf(planner)?.querySelector(':scope > .q-pnow')) drawNowLine(planner);
      }
    });
  }).observe(document.body, { childList: true, subtree: true });
}

// ---- keyboard -------------------------------------------------------------------------------

// The item to select from `current` in the direction of `key`: up and down within the column
// by start, left and right to the nearest column holding items, at the closest start.
function neighbour(planner, current, key) {
  const items = [...bodyOf(planner).querySelectorAll(':scope > .q-pi:not(.q-over)')].map((el) => ({ el, ...cellsOf(el), i: indexOf(el) }));
  if (items.length === 0) return null;
  const order = (a, b) => a.column - b.column || a.begin - b.begin || a.i - b.i;
  items.sort(order);
  if (!current) return items[0].el;
  const at = items.findIndex((x) => x.el === current);
  const me = items[at];
  if (key === 'ArrowUp' || key === 'ArrowDown') {
    const next = items[at + (key === 'ArrowDown' ? 1 : -1)];
    return next && next.column === me.column ? next.el : null;
  }
  const step = key === 'ArrowRight' ? 1 : -1;
  const columns = items.filter((x) => (x.column - me.column) * step > 0);
  if (columns.length === 0) return null;
  const target = step > 0 ? columns[0].column : columns[columns.length - 1].column;
  const candidates = columns.filter((x) => x.column === target);
  candidates.sort((a, b) => Math.abs(a.begin - me.begin) - Math.abs(b.begin - me.begin) || a.begin - b.begin);
  return candidates[0].el;
}

function keyDown(e) {
  if (runtime.dialogOpen() || e.ctrlKey || e.altKey || e.metaKey) return;
  const more = e.target.closest?.('.q-pmore');
  if (more && (e.key === 'Enter' || e.key === ' ')) {
    e.preventDefault();
    const owner = plannerOf(more);
    if (owner) openList(owner, more, true);
    return;
  }
  const list = e.target.closest?.('.q-plist');
  if (list) {
    listKey(e, list);
    return;
  }
  const planner = plannerOf(e.target);
  if (!planner || e.target !== planner || runtime.dialogOpen() || e.ctrlKey || e.altKey || e.metaKey) return;
  const current = selectedItem(planner);
  if (e.key.startsWith('Arrow')) {
    e.preventDefault();
    const next = neighbour(planner, current, e.key);
    if (next) {
      selectItem(planner, next);
      next.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
  } else if (e.key === 'Delete' && current) {
    e.preventDefault();
    deleteItem(planner, current);
  } else if (e.key === 'Enter' && current && binds(planner, 'itemedit')) {
    e.preventDefault();
    runtime.post(planner.id, 'itemedit', { item: indexOf(current) });
  }
}
