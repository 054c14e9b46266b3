// The page's own dialog (dialog#alert) as a person answers it: wait for it, read it, press a
// button, wait for it to close.
import assert from 'node:assert/strict';

// Waits for the dialog, checks its text against `expected` (a text or a RegExp; undefined
// checks nothing), presses `button` and waits for the dialog to close. Returns the text shown.
export async function answerDialog(page, expected, button = 'OK') {
  const dialog = page.locator('dialog#alert');
  await dialog.waitFor({ state: 'visible' });
  const shown = await page.locator('#alert-text').textContent();
  await dialog.getByRole('button', { name: button }).click();
  await dialog.waitFor({ state: 'hidden' });
  if (expected instanceof RegExp) assert.match(shown, expected);
  else if (expected !== undefined) assert.equal(shown, expected);
  return shown;
}

// The usual case: a message closed with OK.
export const expectAlert = (page, expected) => answerDialog(page, expected, 'OK');
