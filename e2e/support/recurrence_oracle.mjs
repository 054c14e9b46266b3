// The occurrence dates of a stored booking, worked out from the recurrence rules alone, so
// that the end-to-end tests judge the server's schedule against an answer of their own.
// Dates are whole days since 1970-01-01 (UTC), so no time zone or clock change can shift one.

const DAY_MS = 86400000;

// 'yyyy-mm-dd' → day number, and back.
export const dayOf = (iso) => Date.UTC(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10))) / DAY_MS;
export const isoOf = (day) => new Date(day * DAY_MS).toISOString().slice(0, 10);
// { y, m (1-12), d } of a day number.
export function civil(day) {
  const date = new Date(day * DAY_MS);
  return { y: date.getUTCFullYear(), m: date.getUTCMonth() + 1, d: date.getUTCDate() };
}
export const dayFrom = (y, m, d) => Date.UTC(y, m - 1, d) / DAY_MS;
// 1 = Sunday … 7 = Saturday.
export const weekdayOf = (day) => new Date(day * DAY_MS).getUTCDay() + 1;
export const daysInMonth = (y, m) => new Date(Date.UTC(y, m, 0)).getUTCDate();

// A code's numbers: { kind, n, mask, k, d } with kind 's', 'daily', 'weekdays', 'weekly',
// 'weeklyDays', 'monthDate', 'monthWeekday'. Throws on a code the rules do not accept, so a
// fault in the generator cannot pass silently.
export function parseFreq(code) {
  const digits = (text) => /^\d+$/.test(text);
  if (code === 's') return { kind: 's' };
  if (code === 'd') return { kind: 'daily' };
  if (code.length === 2 && code[0] === 'd' && digits(code[1])) return { kind: 'weekdays' };
  if (code[0] === 'w' && code.length > 1) {
    const [interval, mask, ...rest] = code.slice(1).split('-');
    if (rest.length === 0 && digits(interval) && (mask === undefined || digits(mask))) {
      return mask === undefined ? { kind: 'weekly', n: Number(interval) } : { kind: 'weeklyDays', n: Number(interval), mask: Number(mask) };
    }
  }
  if (code.startsWith('md') && code.length > 2 && digits(code.slice(2))) return { kind: 'monthDate', n: Number(code.slice(2)) };
  if (code[0] === 'm' && code.length > 5 && digits(code[1]) && digits(code[3]) && digits(code.slice(5))) {
    return { kind: 'monthWeekday', k: Number(code[1]), d: Number(code[3]), n: Number(code.slice(5)) };
  }
  throw new Error(`not a recurrence code: ${code}`);
}

// The day of month `m` of year `y` (m may run past 12) that rule k/d picks: the (k+1)-th
// weekday d for k of 0 to 3, the last weekday d for k of 4 or more.
function weekdayInMonth(y, m, k, d) {
  const year = y + Math.floor((m - 1) / 12);
  const month = ((m - 1) % 12) + 1;
  if (k <= 3) {
    const first = weekdayOf(dayFrom(year, month, 1));
    return dayFrom(year, month, 1 + ((d - first + 7) % 7) + 7 * k);
  }
  const lastDay = daysInMonth(year, month);
  const last = weekdayOf(dayFrom(year, month, lastDay));
  return dayFrom(year, month, lastDay - ((last - d + 7) % 7));
}

// One step of the rule from `day`.
export function nextDate(day, code) {
  const rule = parseFreq(code);
  switch (rule.kind) {
    case 'daily': return day + 1;
    case 'weekdays': {
      let next = day + 1;
      while (weekdayOf(next) === 1 || weekdayOf(next) === 7) next += 1;
      return next;
    }
    case 'weekly':
    case 'weeklyDays': return day + 7 * rule.n;
    case 'monthDate': {
      // The day of the month comes from this occurrence: a short month shortens the rest.
      const { y, m, d } = civil(day);
      const total = (m - 1) + rule.n;
      const year = y + Math.floor(total / 12);
      const month = (total % 12) + 1;
      return dayFrom(year, month, Math.min(d, daysInMonth(year, month)));
    }
    case 'monthWeekday': {
      const { y, m } = civil(day);
      return weekdayInMonth(y, m + rule.n, rule.k, rule.d);
    }
    default: return day + 1;
  }
}

// The occurrences of one series from `first` (stepped by `code`), within [from, to] and not
// after `last`, cancelled days left out.
function seriesDays(first, last, code, from, to, cancelled) {
  const days = [];
  const end = Math.min(last, to);
  let day = first;
  while (day <= end) {
    if (day >= from && !cancelled.has(day)) days.push(day);
    const next = nextDate(day, code);
    if (next <= day) throw new Error(`${code} does not advance from ${isoOf(day)}`);
    day = next;
  }
  return days;
}

// Every occurrence day of `booking` ({ freq, startDate, endDate as 'yyyy-mm-dd', cancelled:
// ['yyyy-mm-dd', …] }) from `from` to `to` (day numbers, both included), ascending. A one-time
// booking has its start date only; a weekly booking with days is one series per chosen
// weekday, each starting in the week (Sunday to Saturday) of the start date.
export function occurrenceDays(booking, from, to) {
  const start = dayOf(booking.startDate);
  const cancelled = new Set((booking.cancelled ?? []).map(dayOf));
  const rule = parseFreq(booking.freq);
  const last = rule.kind === 's' ? start : dayOf(booking.endDate);
  if (rule.kind !== 'weeklyDays') return seriesDays(start, last, booking.freq, from, to, cancelled);
  const sunday = start - (weekdayOf(start) - 1);
  const days = [];
  for (let w = 1; w <= 7; w++) {
    if (rule.mask & (1 << (w - 1))) days.push(...seriesDays(sunday + w - 1, last, booking.freq, from, to, cancelled));
  }
  return days.sort((a, b) => a - b);
}
