// Menu entries of the page's menu bar, found by their captions as a person reads them.

// The accessible name of a menu entry: its caption, maybe followed by its shortcut
// ("Resources at a Glance Alt+R").
export function entryName(text) {
  return new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}( |$)`);
}

// Opens menu `menu` and clicks its entry `entry` (a plain or a check-mark entry).
export async function fromMenu(page, menu, entry) {
  await page.getByRole('menuitem', { name: menu, exact: true }).click();
  const name = entryName(entry);
  await page.getByRole('menuitem', { name }).or(page.getByRole('menuitemcheckbox', { name })).click();
}

// Opens a page from the Tools menu and waits until it holds `control` (shown or not).
export async function openPage(page, entry, control) {
  await fromMenu(page, 'Tools', entry);
  await page.locator(control).waitFor({ state: 'attached' });
}
