// Calendar arithmetic on UTC dates and the date texts the tests type and compare.

export const DAY = 86400000;
export const addDays = (date, n) => new Date(date.getTime() + n * DAY);
export const pad = (n, width = 2) => String(n).padStart(width, '0');

// `date` in a short date format of the server's ("m/d/yyyy", "dd.mm.yy", ...).
export function formatDate(date, format) {
  const [y, m, d] = [date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate()];
  return format.replace(/yyyy|yy|mm|m|dd|d/g, (t) => ({
    yyyy: pad(y, 4), yy: pad(y % 100, 2), mm: pad(m, 2), m: String(m), dd: pad(d, 2), d: String(d),
  })[t]);
}

// yyyy-mm-dd of a UTC date, the form the database holds.
export const iso = (date) => date.toISOString().slice(0, 10);

// The servers' "today" (their --today), as yyyy-mm-dd: pinned, so every run books on the
// same weekdays and months. QUORVAL_E2E_TODAY picks another date.
export const TODAY = process.env.QUORVAL_E2E_TODAY ?? '2025-05-14';
export const isoToday = () => TODAY;
// The servers' today as a UTC date.
export const todayUtc = () => new Date(`${TODAY}T00:00:00Z`);

// The n-th (1-based) weekday `weekday` (0 Sunday) of month `month` (0-based, may run past 11)
// of `year`.
export function nthWeekday(year, month, weekday, n) {
  let day = new Date(Date.UTC(year, month, 1));
  while (day.getUTCDay() !== weekday) day = addDays(day, 1);
  return addDays(day, 7 * (n - 1));
}
