// The planner grid (#Planner1) under the mouse: cell positions and drags in page coordinates,
// and where an item is drawn against the side bar's row labels.
import assert from 'node:assert/strict';

// The middle of cell (column, row) of the grid's body.
export async function cellPoint(page, column, row) {
  const box = await page.locator('#Planner1 .q-pbody').boundingBox();
  const cols = Number(await page.locator('#Planner1').getAttribute('data-cols'));
  const rows = Number(await page.locator('#Planner1').getAttribute('data-rows'));
  return { x: box.x + (column + 0.5) * (box.width / cols), y: box.y + (row + 0.5) * (box.height / rows) };
}

// Presses the button at `from`, moves in steps through the middle to `to`, and lets go.
export async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

// The item whose caption bar shows `text` (anywhere in it: the month views' captions hold the
// resource and the times as well).
export function plannerItem(page, text) {
  return page.locator(`#Planner1 .q-pbody > .q-pi[data-cap*=${JSON.stringify(text)}]`);
}

// The left side bar's label that reads exactly `text` ("17", "08:45 AM").
export function sideLabel(page, text) {
  const exact = new RegExp(`^\\s*${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s*$`);
  return page.locator('#Planner1 .q-pside:not(.q-pside-r) > div').filter({ hasText: exact });
}

// The top and bottom of the row labelled `text`, in page pixels.
export async function labelRow(page, text) {
  const box = await sideLabel(page, text).boundingBox();
  assert.ok(box, `the side bar shows no label ${text}`);
  return { top: box.y, bottom: box.y + box.height };
}

// The top and bottom of `item` as drawn.
export async function drawnAt(item) {
  const box = await item.boundingBox();
  assert.ok(box, 'the item is drawn');
  return { top: box.y, bottom: box.y + box.height };
}

// Asserts that `actual` pixels lie within a pixel and a half of `expected`.
export function assertNear(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) <= 1.5, `${what}: drawn at ${actual.toFixed(1)}, expected ${expected.toFixed(1)}`);
}
