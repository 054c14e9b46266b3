// Waiting for what the tests cannot watch in the browser (the database, a mailbox).
import assert from 'node:assert/strict';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `condition` (synchronous or not) every 100 ms until it is truthy, for up to
// `seconds`; fails with `what` when it never is. Returns the truthy value.
export async function until(condition, { seconds = 5, what = String(condition) } = {}) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) assert.fail(`waited ${seconds} s for ${what}`);
    await sleep(100);
  }
}
