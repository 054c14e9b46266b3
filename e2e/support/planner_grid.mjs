// The planner grid (#Planner1) under the mouse: cell positions and drags in page coordinates.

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
