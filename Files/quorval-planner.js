// Quorval planner runtime: selection, creating by selecting cells, dragging to move, dragging
// the lower edge to resize, the delete control and the keyboard, on pointer events (mouse,
// pen and touch). Items are placed by custom properties (--c column, --b/--e rows, --l/--n
// lanes), so a gesture reads the grid's box once and then only writes to the one item it
// handles; the server answers with that item (and any neighbour whose lane changed).

let runtime = null;
let gesture = null;
let deleteButton = null;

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

function place(item, { column, begin, end }) {
  item.style.setProperty('--c', column);
  item.style.setProperty('--b', begin);
  item.style.setProperty('--e', end);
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
  if (!item) return;
  item.classList.add('q-sel');
  showDeleteControl(planner, item);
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
  if (!item.title) item.title = item.dataset.cap ?? '';  // the caption is the hint
  showDeleteControl(planner, item);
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
async function openList(planner, more) {
  closeList();
  const key = more.dataset.k;
  const inert = () => bodyOf(planner).querySelector(`template[data-k="${key}"]`);
  // The server sends a crowd's items the first time its list is opened.
  if (!inert()?.content.firstElementChild) await runtime.post(planner.id, 'crowd', { key });
  const list = document.createElement('div');
  list.className = 'q-plist';
  list.setAttribute('role', 'listbox');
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
}

function closeList() {
  document.querySelector('.q-plist')?.remove();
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
    if (!mode) return;
    const from = cellsOf(item);
    gesture = { planner, geo, item, mode, from, to: { ...from }, grab: cell.row - from.begin,
      x: e.clientX, y: e.clientY, started: false, outside: false, pointer: e.pointerId };
  } else {
    selectItem(planner, null);
    if (!binds(planner, 'itemcreate')) return;
    const mark = document.createElement('div');
    mark.className = 'q-psel';
    place(mark, { column: cell.column, begin: cell.row, end: cell.row + 1 });
    gesture = { planner, geo, mode: 'create', mark, anchor: cell, to: { column: cell.column, begin: cell.row, end: cell.row + 1 },
      started: true, pointer: e.pointerId };
    body.append(mark);
  }
  try { planner.setPointerCapture(e.pointerId); } catch { /* the pointer is gone already */ }
  if (e.pointerType !== 'touch' || item) e.preventDefault();
}

function pointerMove(e) {
  if (!gesture || e.pointerId !== gesture.pointer) return;
  const g = gesture;
  if (!g.started) {
    if (Math.abs(e.clientX - g.x) < MOVE_THRESHOLD && Math.abs(e.clientY - g.y) < MOVE_THRESHOLD) return;
    g.started = true;
    g.item.classList.add('q-dragging');
    deleteButton?.remove();
  }
  const cell = cellAt(g.geo, e.clientX, e.clientY);
  if (g.mode === 'create') {
    const begin = Math.min(g.anchor.row, cell.row);
    g.to = { column: g.anchor.column, begin, end: Math.max(g.anchor.row, cell.row) + 1 };
    place(g.mark, g.to);
  } else if (g.mode === 'move') {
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
  if (g.mode === 'create') g.mark.remove();
  else place(g.item, g.from);
}

async function pointerUp(e) {
  if (!gesture || e.pointerId !== gesture.pointer) return;
  const g = finish();
  const { planner } = g;
  if (g.mode === 'create') {
    const question = planner.dataset.add;
    const yes = !question || (await runtime.ask(question, true));
    g.mark.remove();
    if (yes) runtime.post(planner.id, 'itemcreate', g.to);
    return;
  }
  if (!g.started) return;
  const same = g.to.column === g.from.column && g.to.begin === g.from.begin && g.to.end === g.from.end;
  if (g.mode === 'move' && g.outside) {
    place(g.item, g.from);
    await runtime.showAlerts([planner.dataset.drop]);
    return;
  }
  if (same) return;
  const event = g.mode === 'move' ? 'itemmove' : 'itemsize';
  runtime.post(planner.id, event, { item: indexOf(g.item), ...g.to });
}

function doubleClick(e) {
  const item = e.target.closest?.('.q-pi');
  const planner = plannerOf(item);
  if (!item || !planner || e.target.closest('.q-pi-del') || !binds(planner, 'itemedit')) return;
  selectItem(planner, item);
  runtime.post(planner.id, 'itemedit', { item: indexOf(item) });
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
