// How soon a page is usable after the server's answer arrives: the answer's arrival from the
// browser's own resource timing, the first frame painted with the new planner, and a click on
// one of its items answered (the item selected).
import assert from 'node:assert/strict';

// Runs `action` (an event that redraws #Planner1) and resolves to, in milliseconds from the
// answer's last byte: { placed, usable, answer } where `placed` is the end of the first frame
// painted with the new planner, `usable` the moment a click on an item had selected it, and
// `answer` the time from the request's start to the answer's last byte.
export async function timeUntilUsable(page, action) {
  await page.evaluate(() => {
    performance.clearResourceTimings();
    const old = document.getElementById('Planner1');
    window.quorvalPainted = new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        const planner = document.getElementById('Planner1');
        if (!planner || planner === old) return;
        observer.disconnect();
        // A rAF callback runs before the next frame's layout and paint; a task queued there
        // runs once that frame is done.
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now())));
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
  });
  await action();
  const painted = await page.evaluate(async () => {
    const at = await window.quorvalPainted;
    const inView = (r) => r.width > 0 && r.height > 0 && r.top >= 0 && r.left >= 0 &&
      r.bottom <= innerHeight && r.right <= innerWidth;
    const item = [...document.querySelectorAll('#Planner1 .q-pbody > .q-pi')]
      .find((el) => inView(el.getBoundingClientRect()));
    if (!item) return { at, point: null };
    window.quorvalClicked = new Promise((resolve) => {
      addEventListener('click', () => resolve({ at: performance.now(), selected: item.classList.contains('q-sel') }), { once: true });
    });
    const r = item.getBoundingClientRect();
    return { at, point: { x: r.left + r.width / 2, y: r.top + Math.min(r.height / 2, 6) } };
  });
  assert.ok(painted.point, 'the redrawn planner shows an item in the window');
  await page.mouse.click(painted.point.x, painted.point.y);
  const { clicked, entry } = await page.evaluate(async () => {
    const clicked = await window.quorvalClicked;
    // The first event is the redraw's (the click may post one of its own).
    const entry = performance.getEntriesByType('resource').find((e) => new URL(e.name).pathname === '/event');
    return { clicked, entry: entry && { start: entry.requestStart || entry.startTime, end: entry.responseEnd } };
  });
  assert.ok(entry, 'the browser timed the event\'s answer');
  assert.ok(clicked.selected, 'a click on an item of the redrawn planner selects it');
  return { placed: painted.at - entry.end, usable: clicked.at - entry.end, answer: entry.end - entry.start };
}
