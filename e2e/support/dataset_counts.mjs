// What the generated organisation's summary says each view must draw: occurrences per day,
// the busiest day, week (Sunday to Saturday, as the week views show it) and month, and the
// number of items a planner's HTML draws.
import { findElement } from './http_session.mjs';

const DAY_MS = 86400000;
const isoPlus = (iso, days) => new Date(Date.parse(`${iso}T00:00:00Z`) + days * DAY_MS).toISOString().slice(0, 10);
const weekdayOf = (iso) => new Date(`${iso}T00:00:00Z`).getUTCDay();  // 0 Sunday

// The summary's `occurrences` ({ "YYYY-MM-DD": { resource: n } }) as per-day totals:
// { first, last, days: Map(iso → { total, byResource }) } with the dates in order.
export function dayTotals(summary) {
  const dates = Object.keys(summary.occurrences ?? {}).sort();
  if (dates.length === 0) throw new Error('the summary counts no occurrences');
  const days = new Map();
  for (const iso of dates) {
    const byResource = summary.occurrences[iso];
    const total = Object.values(byResource).reduce((a, b) => a + b, 0);
    days.set(iso, { total, byResource });
  }
  return { first: dates[0], last: dates.at(-1), days };
}

// Occurrences on the days from `first` to `last` (ISO dates, both included), all resources
// or one.
export function occurrencesBetween(totals, first, last, resource) {
  let count = 0;
  for (let iso = first; iso <= last; iso = isoPlus(iso, 1)) {
    const day = totals.days.get(iso);
    if (day) count += resource ? (day.byResource[resource] ?? 0) : day.total;
  }
  return count;
}

// The resource with the most occurrences from `first` to `last`, and that number (the first
// in name order on a tie).
function busiestResource(totals, first, last) {
  const counts = new Map();
  for (let iso = first; iso <= last; iso = isoPlus(iso, 1)) {
    for (const [resource, n] of Object.entries(totals.days.get(iso)?.byResource ?? {})) counts.set(resource, (counts.get(resource) ?? 0) + n);
  }
  const [resource, count] = [...counts].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]))[0] ?? [undefined, 0];
  return { resource, resourceCount: count };
}

// The busiest day, week and month (the earliest on a tie), each { first, last, count,
// resource, resourceCount }, and every resource ordered by its occurrences, most first.
export function busiestPeriods(totals) {
  const pick = (starts, lastOf) => {
    let best = null;
    for (const first of starts) {
      const last = lastOf(first);
      const count = occurrencesBetween(totals, first, last);
      if (!best || count > best.count) best = { first, last, count };
    }
    return { ...best, ...busiestResource(totals, best.first, best.last) };
  };
  const dates = [...totals.days.keys()];
  const sundays = [...new Set(dates.map((iso) => isoPlus(iso, -weekdayOf(iso))))];
  const months = [...new Set(dates.map((iso) => `${iso.slice(0, 8)}01`))];
  const monthEnd = (first) => {
    const [y, m] = first.split('-').map(Number);
    return new Date(Date.UTC(y, m, 0)).toISOString().slice(0, 10);
  };
  const byLoad = new Map();
  for (const day of totals.days.values()) {
    for (const [resource, n] of Object.entries(day.byResource)) byLoad.set(resource, (byLoad.get(resource) ?? 0) + n);
  }
  return {
    day: pick(dates, (first) => first),
    week: pick(sundays, (first) => isoPlus(first, 6)),
    month: pick(months, monthEnd),
    resourcesByLoad: [...byLoad].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0])).map(([r]) => r),
  };
}

// The items #Planner1 in `html` draws: its items plus the ones each "+N" control stands for.
// null when `html` holds no planner.
export function plannerItemCount(html) {
  const planner = findElement(html, 'Planner1');
  if (!planner) return null;
  const items = planner.outer.match(/ id="Planner1-i\d+"/g)?.length ?? 0;
  let hidden = 0;
  for (const [, n] of planner.outer.matchAll(/ class="q-pmore"[^>]*>\+(\d+)</g)) hidden += Number(n);
  return items + hidden;
}
