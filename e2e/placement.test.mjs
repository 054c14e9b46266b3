// Where the schedule draws each booking, judged as a person reads the grid: bookings of every
// recurrence kind, made from a fixed seed and stored as the program stores them, are looked
// up in all seven views on a few dates (a year's end, a month's end, a leap day). Every
// occurrence that the rules give must be drawn in the column whose header names its day or
// resource, between the side-bar rows of its start and end times (in the month views: in the
// row of its day), and nothing else may be drawn. The expected dates come from the test's own
// reading of the recurrence rules (support/recurrence_oracle.mjs), checked against the rrule
// package where a code has an rrule form.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import rrulePackage from 'rrule';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { fromMenu } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';
import { setSettings } from './support/settings.mjs';
import {
  civil, dayFrom, dayOf, daysInMonth, isoOf, occurrenceDays, parseFreq, weekdayOf,
} from './support/recurrence_oracle.mjs';

const { RRule } = rrulePackage;

// ---- bookings from a fixed seed ---------------------------------------------------------------

// mulberry32: a small PRNG whose sequence is the same on every machine.
function seeded(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = seeded(16);
const pick = (list) => list[Math.floor(random() * list.length)];
const between = (low, high) => low + Math.floor(random() * (high - low + 1));

const RESOURCES = ['Room A', 'Room B', 'Studio'];
const DAY_NAMES = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const FAR_END = '2028-03-31';

// The dates looked at: a year's last day and the next (one week, two months), a month's end,
// a leap day.
const DATES = ['2026-12-31', '2027-01-01', '2027-04-30', '2028-02-29'];

// Each resource's day is cut into windows that never overlap, one booking per window, so no
// two items of one resource share a time and none hides in a "+N" list in the day views.
// Minutes from midnight; the last window runs past midnight.
const DAY_WINDOWS = [420, 510, 600, 690, 780, 870, 960, 1050, 1140, 1230];
const NIGHT_WINDOW = 1350;  // 22:30 to 01:00

// A random day from..to (yyyy-mm-dd, both included) whose weekday (1 Sunday) is in `weekdays`.
function randomDay(from, to, weekdays = [1, 2, 3, 4, 5, 6, 7]) {
  for (;;) {
    const day = between(dayOf(from), dayOf(to));
    if (weekdays.includes(weekdayOf(day))) return day;
  }
}

// The k-th (0 first … 4 last) weekday d of the month of `day`.
function kthWeekdayOfMonth(day, k, d) {
  const { y, m } = civil(day);
  if (k >= 4) {
    let last = dayFrom(y, m, daysInMonth(y, m));
    while (weekdayOf(last) !== d) last -= 1;
    return last;
  }
  let first = dayFrom(y, m, 1);
  while (weekdayOf(first) !== d) first += 1;
  return first + 7 * k;
}

// A mask of two or three weekdays.
function randomMask() {
  const days = new Set();
  const count = between(2, 3);
  while (days.size < count) days.add(between(1, 7));
  return [...days].reduce((mask, w) => mask | (1 << (w - 1)), 0);
}

// What each booking is: its code and first day, chosen from the seed where the kind allows.
// `night` runs past midnight; `end` is the last date the booker chose.
function bookingKinds() {
  const start = () => isoOf(randomDay('2026-10-01', '2026-12-20'));
  const monthly = (k, n) => {
    const d = between(1, 7);
    const day = kthWeekdayOfMonth(randomDay('2026-09-01', '2026-12-15'), k, d);
    return { freq: `m${k}-${d}-${n}`, start: isoOf(day) };
  };
  return [
    { freq: 's', start: '2026-12-31' },
    { freq: 's', start: '2027-01-01' },
    { freq: 's', start: '2027-04-30' },
    { freq: 's', start: '2028-02-29' },
    { freq: 's', start: '2026-12-31', night: true },
    { freq: 's', start: '2028-02-28', night: true },
    { freq: 'd', start: start() },
    { freq: 'd', start: '2026-12-29', end: '2027-01-01', night: true },
    { freq: 'd1', start: isoOf(randomDay('2026-10-01', '2026-12-20', [2, 3, 4, 5, 6])) },
    { freq: 'd1', start: '2026-12-14', end: '2026-12-30' },
    { freq: 'w1', start: start(), end: '2027-01-01' },
    { freq: 'w2', start: start() },
    { freq: 'w3', start: start() },
    { freq: 'w4', start: start() },
    // Monday and Friday from a Wednesday: the Monday before the start is in the first week.
    { freq: 'w1-34', start: '2026-12-30' },
    { freq: `w2-${randomMask()}`, start: start() },
    { freq: `w3-${randomMask()}`, start: start() },
    { freq: `w4-${randomMask()}`, start: start(), night: true },
    { freq: 'md1', start: '2026-12-31' },
    { freq: 'md1', start: '2026-10-30' },
    { freq: 'md1', start: '2027-11-29' },
    { freq: 'md2', start: isoOf(randomDay('2026-10-01', '2026-12-28')) },
    { freq: 'md3', start: '2026-10-31' },
    { freq: 'md12', start: '2024-02-29' },
    monthly(0, 1),
    monthly(1, 2),
    monthly(2, 1),
    monthly(3, 3),
    monthly(4, 1),
    { ...monthly(4, 2), night: true },
  ];
}

// The period of a view on a date, as day numbers: { from, to }.
function viewRange(view, iso) {
  const day = dayOf(iso);
  const sunday = day - (weekdayOf(day) - 1);
  if (view === 'W' || view === 'E') return { from: sunday, to: sunday + 6 };
  if (view === 'K') return { from: sunday + 1, to: sunday + 5 };
  if (view === 'M' || view === 'O') {
    const { y, m } = civil(day);
    return { from: dayFrom(y, m, 1), to: dayFrom(y, m, daysInMonth(y, m)) };
  }
  return { from: day, to: day };
}
const VIEWS = ['N', 'W', 'K', 'R', 'E', 'M', 'O'];

const hhmm = (minutes) => `${String(Math.floor(minutes / 60) % 24).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;

// The bookings, each { id, description, resource, freq, startDate, endDate, from, to (minutes
// from midnight; `to` past 1440 when the booking runs past midnight), cancelled }.
function makeBookings() {
  const windows = new Map(RESOURCES.map((r) => [r, [...DAY_WINDOWS]]));
  const bookings = [];
  bookingKinds().forEach((kind, index) => {
    const resource = RESOURCES[index % RESOURCES.length];
    let from;
    let to;
    if (kind.night) {
      from = NIGHT_WINDOW + 30 * between(0, 1);
      to = 1440 + 30 * between(1, 2);
    } else {
      // A window is 90 minutes; a start half an hour in falls between the rows of a
      // 45-minute day.
      const free = windows.get(resource);
      const offset = 30 * between(0, 1);
      from = free.splice(between(0, free.length - 1), 1)[0] + offset;
      to = from + 30 * between(1, 3 - offset / 30);
    }
    const description = `P${String(index + 1).padStart(2, '0')} ${kind.freq}`;
    // A one-time booking ends on its start date; a recurring one on the chosen date, else
    // far ahead; the editor adds a day when the booking runs past midnight.
    let endDay = kind.freq === 's' ? dayOf(kind.start) : dayOf(kind.end ?? FAR_END);
    if (kind.night) endDay += 1;
    bookings.push({ description, resource, freq: kind.freq, startDate: kind.start, endDate: isoOf(endDay), from, to, cancelled: [] });
  });
  // A third of the recurring bookings lose one occurrence inside a period that is looked at.
  const looked = DATES.flatMap((iso) => VIEWS.map((v) => viewRange(v, iso)));
  for (const booking of bookings) {
    if (booking.freq === 's' || random() > 0.34) continue;
    const seen = [...new Set(looked.flatMap(({ from, to }) => occurrenceDays(booking, from, to)))];
    if (seen.length > 1) booking.cancelled.push(isoOf(pick(seen)));
  }
  return bookings;
}

const bookings = makeBookings();

// ---- the rules' second opinion ----------------------------------------------------------------

// The rrule form of a code, or null where it has none (a monthly date from day 29 on walks
// down through short months, which rrule does not do).
function rruleOf(booking) {
  const rule = parseFreq(booking.freq);
  const start = dayOf(booking.startDate);
  const until = new Date(dayOf(booking.endDate) * 86400000);
  const at = (day) => new Date(day * 86400000);
  const days = [RRule.SU, RRule.MO, RRule.TU, RRule.WE, RRule.TH, RRule.FR, RRule.SA];
  switch (rule.kind) {
    case 'daily': return new RRule({ freq: RRule.DAILY, dtstart: at(start), until });
    case 'weekdays': return new RRule({ freq: RRule.DAILY, byweekday: days.slice(1, 6), dtstart: at(start), until });
    case 'weekly': return new RRule({ freq: RRule.WEEKLY, interval: rule.n, dtstart: at(start), until });
    case 'weeklyDays': {
      // Weeks count from the Sunday of the start's week: days before the start in that week count.
      const chosen = days.filter((_, w) => rule.mask & (1 << w));
      return new RRule({ freq: RRule.WEEKLY, interval: rule.n, wkst: RRule.SU, byweekday: chosen,
        dtstart: at(start - (weekdayOf(start) - 1)), until });
    }
    case 'monthDate':
      if (civil(start).d > 28) return null;
      return new RRule({ freq: RRule.MONTHLY, interval: rule.n, bymonthday: civil(start).d, dtstart: at(start), until });
    case 'monthWeekday':
      return new RRule({ freq: RRule.MONTHLY, interval: rule.n, byweekday: days[rule.d - 1].nth(rule.k >= 4 ? -1 : rule.k + 1),
        dtstart: at(start), until });
    default: return null;
  }
}

describe('occurrence dates', () => {
  test('worked examples of each code give their known dates', () => {
    const cases = [
      // code, start, end, from, to, expected
      ['md1', '2012-01-31', '2015-01-01', '2012-01-01', '2012-06-30', ['2012-01-31', '2012-02-29', '2012-03-29', '2012-04-29', '2012-05-29', '2012-06-29']],
      ['md12', '2012-02-29', '2015-01-01', '2013-01-01', '2014-12-31', ['2013-02-28', '2014-02-28']],
      ['m4-6-1', '2012-01-27', '2015-01-01', '2012-02-01', '2012-06-30', ['2012-02-24', '2012-03-30', '2012-04-27', '2012-05-25', '2012-06-29']],
      ['m1-3-2', '2012-01-10', '2015-01-01', '2012-02-01', '2012-07-31', ['2012-03-13', '2012-05-08', '2012-07-10']],
      ['m0-2-1', '2012-01-02', '2015-01-01', '2012-02-01', '2012-05-31', ['2012-02-06', '2012-03-05', '2012-04-02', '2012-05-07']],
      ['d1', '2012-03-09', '2015-01-01', '2012-03-09', '2012-03-12', ['2012-03-09', '2012-03-12']],
      ['w1-42', '2012-03-07', '2015-01-01', '2012-03-04', '2012-03-14', ['2012-03-05', '2012-03-07', '2012-03-09', '2012-03-12', '2012-03-14']],
      ['w2-42', '2012-03-05', '2015-01-01', '2012-03-11', '2012-03-24', ['2012-03-19', '2012-03-21', '2012-03-23']],
      ['d', '2012-03-01', '2012-03-03', '2012-02-01', '2012-03-31', ['2012-03-01', '2012-03-02', '2012-03-03']],
      ['s', '2012-03-01', '2012-03-02', '2012-02-01', '2012-03-31', ['2012-03-01']],
    ];
    for (const [freq, startDate, endDate, from, to, expected] of cases) {
      const got = occurrenceDays({ freq, startDate, endDate }, dayOf(from), dayOf(to)).map(isoOf);
      assert.deepEqual(got, expected, `${freq} from ${startDate}`);
    }
    const cancelled = occurrenceDays({ freq: 'd', startDate: '2012-03-01', endDate: '2012-03-04', cancelled: ['2012-03-01', '2012-03-03'] },
      dayOf('2012-03-01'), dayOf('2012-03-04')).map(isoOf);
    assert.deepEqual(cancelled, ['2012-03-02', '2012-03-04']);
  });

  test('rrule agrees with the test\'s own rules on every code it can express', () => {
    let compared = 0;
    for (const booking of bookings) {
      const rule = rruleOf(booking);
      if (!rule) continue;
      compared += 1;
      const from = dayOf('2026-09-01');
      const to = dayOf(FAR_END) + 1;
      const cancelled = new Set(booking.cancelled);
      const theirs = rule.between(new Date(from * 86400000), new Date(to * 86400000), true)
        .map((d) => d.toISOString().slice(0, 10))
        .filter((iso) => !cancelled.has(iso));
      const ours = occurrenceDays(booking, from, to).map(isoOf);
      assert.deepEqual(ours, theirs, `${booking.description} from ${booking.startDate} to ${booking.endDate}`);
    }
    assert.ok(compared >= 15, `only ${compared} codes compared`);
  });
});

// ---- the server and the browser ----------------------------------------------------------------

let server;
let browser;

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  // A scheduler day from 7:00 to 1:00 the next morning in half hours, on a 24-hour clock, so
  // bookings past midnight are drawn whole; dates typed year first.
  setSettings(server.home, {
    Scheduler: { StartTime: '07:00', EndTime: '01:00', Interval: '30' },
    Locale: { TwentyFourHourClock: '1', ShortDateFormat: 'yyyy-MM-dd', DateSeparator: '-' },
  });
  server.sql(`INSERT INTO Categories (Category) VALUES ('Rooms');
    INSERT INTO Resources (Resource, Category, Active, Capacity) VALUES ${RESOURCES.map(() => "(?, 'Rooms', TRUE, 10)").join(', ')};`, RESOURCES);
  const at = (date, minutes) => `${isoOf(dayOf(date) + Math.floor(minutes / 1440))} ${hhmm(minutes)}:00`;
  const rows = server.sql(bookings.map(() => `INSERT INTO Bookings (StartDate, StartTime, EndTime, EndDate, Freq, Resource,
      Description, Contact, LoginID, Notes, Status, Color, Attendance) VALUES (?, ?, ?, ?, ?, ?, ?, '', 'Administrator', '', 'P', 0, 0)
      RETURNING ID;`).join('\n'),
  bookings.flatMap((b) => [b.startDate, at(b.startDate, b.from), at(b.startDate, b.to), b.endDate, b.freq, b.resource, b.description]));
  rows.forEach(([id], i) => { bookings[i].id = Number(id); });
  const cancellations = bookings.flatMap((b) => b.cancelled.map((d) => [b.id, d]));
  server.sql(cancellations.map(() => 'INSERT INTO Recur (ID, RecurDate) VALUES (?, ?);').join('\n'), cancellations.flat());
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The occurrences each view must draw on a date: { booking, day, column, group } where column
// is the header caption the item must stand under and group the resource group's caption
// (view "E"), or undefined.
function expectedItems(view, iso, selected, { dayStart, dayEnd }) {
  const { from, to } = viewRange(view, iso);
  const everyResource = ['R', 'E', 'O'].includes(view);
  const wraps = dayStart > dayEnd;
  const items = [];
  for (const booking of bookings) {
    if (!everyResource && booking.resource !== selected) continue;
    // A day that stops before midnight leaves out the bookings that lie outside it.
    if (!wraps && !(booking.from < dayEnd && booking.to % 1440 > dayStart)) continue;
    for (const day of occurrenceDays(booking, from, to)) {
      const caption = `${DAY_NAMES[weekdayOf(day) - 1]} - ${civil(day).d}`;
      const column = { N: caption, W: caption, K: caption, E: caption, R: booking.resource }[view] ??
        `${DAY_NAMES[weekdayOf(dayOf(iso)) - 1]} - ${civil(dayOf(iso)).m}`;
      items.push({ booking, day, column, group: view === 'E' ? booking.resource : undefined });
    }
  }
  return items;
}

// The header captions a view shows on a date, left to right.
function expectedHeaders(view, iso) {
  const { from, to } = viewRange(view, iso);
  const dayCaption = (day) => `${DAY_NAMES[weekdayOf(day) - 1]} - ${civil(day).d}`;
  const days = [];
  for (let day = from; day <= to; day++) days.push(dayCaption(day));
  if (view === 'W' || view === 'K') return days;
  if (view === 'E') return RESOURCES.flatMap(() => days);
  if (view === 'R') return RESOURCES;
  if (view === 'N') return [dayCaption(dayOf(iso))];
  return [`${DAY_NAMES[weekdayOf(dayOf(iso)) - 1]} - ${civil(dayOf(iso)).m}`];
}

// Everything the grid shows, as boxes in page coordinates: column headers, group headers,
// side-bar rows with their labels, items with the caption their caption bar draws, and the
// "+N" controls.
async function readGrid(page) {
  return page.locator('#Planner1').evaluate((planner) => {
    const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
    const caption = (el) => getComputedStyle(el, '::before').content.replace(/^"|"$/g, '').replace(/\\"/g, '"');
    const shown = (el) => { const r = el.getBoundingClientRect(); return r.width > 0 && r.height > 0; };
    return {
      headers: [...planner.querySelectorAll('.q-ph:not(.q-ph-group):not(.q-ph-corner)')].map((el) => ({ text: el.textContent.trim(), ...box(el) })),
      groups: [...planner.querySelectorAll('.q-ph-group:not(.q-ph-corner)')].map((el) => ({ text: el.textContent.trim(), ...box(el) })),
      rows: [...planner.querySelectorAll('.q-pside:not(.q-pside-r) > div')].map((el) => ({ text: el.textContent.trim(), ...box(el) })),
      items: [...planner.querySelectorAll('.q-pbody > .q-pi')].filter(shown).map((el) => ({ caption: caption(el), ...box(el) })),
      crowds: [...planner.querySelectorAll('.q-pmore')].filter(shown).map((el) => ({ id: el.id, text: el.textContent.trim(), ...box(el) })),
    };
  });
}

// Opens a "+N" list as a person would, reads the captions of the items in it, closes it.
async function readCrowd(page, id) {
  await page.locator(`[id="${id}"]`).click();
  await page.locator('.q-plist > .q-pi').first().waitFor();
  const captions = await page.locator('.q-plist > .q-pi').evaluateAll((all) =>
    all.map((el) => getComputedStyle(el, '::before').content.replace(/^"|"$/g, '').replace(/\\"/g, '"')));
  await page.keyboard.press('Escape');
  await page.locator('.q-plist').waitFor({ state: 'detached' });
  return captions;
}

const middle = (b) => (b.left + b.right) / 2;
const under = (cells, b) => cells.find((c) => c.left <= middle(b) && middle(b) < c.right);

// Side-bar labels as minutes from the first row's midnight ("00:30" after "23:30" is 1470).
function rowTimes(rows) {
  let lastMinutes = -1;
  return rows.map((row) => {
    const [, h, m, half] = row.text.match(/^(\d{1,2}):(\d{2})\s*([AP]M)?$/i) ?? [];
    if (h === undefined) throw new Error(`side-bar label "${row.text}" is not a time`);
    let minutes = (Number(h) % (half ? 12 : 24)) * 60 + Number(m) + (half?.toUpperCase() === 'PM' ? 720 : 0);
    while (minutes <= lastMinutes) minutes += 1440;
    lastMinutes = minutes;
    return { ...row, minutes };
  });
}

// The height at which the side bar puts a time (minutes from the first row's midnight):
// between two labels in proportion, past the last one at the last row's pace.
function yOfMinutes(timed, minutes) {
  for (let i = 0; i < timed.length; i++) {
    const row = timed[i];
    const next = timed[i + 1];
    const span = next ? next.minutes - row.minutes : (i > 0 ? row.minutes - timed[i - 1].minutes : 60);
    if (minutes < row.minutes && i === 0) return null;
    if (!next || minutes < next.minutes) return row.top + ((minutes - row.minutes) / span) * (row.bottom - row.top);
  }
  return null;
}
// What a person reads off the side bar at height y: "hh:mm".
function minutesAtY(timed, y) {
  for (let i = 0; i < timed.length; i++) {
    const row = timed[i];
    const next = timed[i + 1];
    const span = next ? next.minutes - row.minutes : (i > 0 ? row.minutes - timed[i - 1].minutes : 60);
    if (!next || y < next.top) return Math.round(row.minutes + ((y - row.top) / (row.bottom - row.top)) * span);
  }
  return null;
}

const TOLERANCE = 2;  // px: borders and rounding

// The verdict on one view at one date: a list of faults, each a sentence (empty when the grid
// is right).
function judge(view, iso, grid, expected, { dayStart }) {
  const faults = [];
  const monthly = view === 'M' || view === 'O';
  const nameOf = (caption) => bookings.find((b) => caption.includes(b.description));
  const headers = grid.headers.map((h) => h.text);
  const wanted = expectedHeaders(view, iso);
  if (JSON.stringify(headers) !== JSON.stringify(wanted)) faults.push(`headers ${JSON.stringify(headers)}, expected ${JSON.stringify(wanted)}`);
  if (view === 'E') {
    const groups = grid.groups.map((g) => g.text);
    if (JSON.stringify(groups) !== JSON.stringify(RESOURCES)) faults.push(`groups ${JSON.stringify(groups)}, expected ${JSON.stringify(RESOURCES)}`);
  }

  // Where each drawn item stands, as a person reads it off the headers and the side bar.
  const timed = monthly ? grid.rows : rowTimes(grid.rows);
  const drawn = grid.items.map((item) => ({
    ...item,
    booking: nameOf(item.caption),
    column: under(grid.headers, item)?.text,
    group: view === 'E' ? under(grid.groups, item)?.text : undefined,
  }));
  for (const crowd of grid.crowds) {
    for (const caption of crowd.captions ?? []) {
      // A hidden item belongs to the row of its "+N"; it has no height of its own.
      drawn.push({ caption, booking: nameOf(caption), column: under(grid.headers, crowd)?.text, top: crowd.top, bottom: crowd.top,
        left: crowd.left, right: crowd.right, group: view === 'E' ? under(grid.groups, crowd)?.text : undefined, hidden: true });
    }
  }
  const where = (d) => {
    if (monthly) {
      const row = grid.rows.find((r) => r.top - TOLERANCE <= d.top && d.top < r.bottom - TOLERANCE);
      return `column "${d.column}", row "${row?.text ?? '?'}"${d.hidden ? ' (in a "+N" list)' : ''}`;
    }
    if (d.hidden) return `column "${d.column}"${d.group ? ` of ${d.group}` : ''} in a "+N" list, with no time of its own`;
    return `column "${d.column}"${d.group ? ` of ${d.group}` : ''} at ${hhmm(minutesAtY(timed, d.top))}-${hhmm(minutesAtY(timed, d.bottom))}`;
  };

  const fits = (e, d) => {
    if (d.booking !== e.booking || d.column !== e.column || d.group !== e.group) return false;
    if (monthly) {
      const row = grid.rows.find((r) => r.text === String(civil(e.day).d));
      if (!row) return false;
      if (!(row.top - TOLERANCE <= d.top && d.top < row.bottom - TOLERANCE)) return false;
      // An item of one day stays in its row; one past midnight may reach into the next.
      return d.hidden || e.booking.to > 1440 || d.bottom <= row.bottom + TOLERANCE;
    }
    if (d.hidden) return false;
    const start = e.booking.from < dayStart ? e.booking.from + 1440 : e.booking.from;
    const top = yOfMinutes(timed, start);
    const bottom = yOfMinutes(timed, start + (e.booking.to - e.booking.from));
    return top !== null && bottom !== null && Math.abs(d.top - top) <= TOLERANCE && Math.abs(d.bottom - bottom) <= TOLERANCE;
  };

  const left = [...drawn];
  const missing = [];
  for (const e of expected) {
    const at = left.findIndex((d) => fits(e, d));
    if (at >= 0) left.splice(at, 1);
    else missing.push(e);
  }
  // One line per booking: where its misplaced occurrences belong, and where those of its
  // items that match none stand (identical places counted).
  const counted = (places) => {
    const counts = new Map();
    for (const place of places) counts.set(place, (counts.get(place) ?? 0) + 1);
    const parts = [...counts].map(([place, n]) => (n > 1 ? `${place} ×${n}` : place));
    return parts.length > 8 ? `${parts.slice(0, 8).join('; ')}; …` : parts.join('; ');
  };
  for (const booking of new Set(missing.map((e) => e.booking))) {
    const due = missing.filter((e) => e.booking === booking);
    const dueAt = due.map((e) => (monthly ? `column "${e.column}", row "${civil(e.day).d}"`
      : `column "${e.column}"${e.group ? ` of ${e.group}` : ''} at ${hhmm(booking.from)}-${hhmm(booking.to)}`));
    const stray = left.filter((d) => d.booking === booking).map(where);
    const all = expected.filter((e) => e.booking === booking).length;
    faults.push(`${booking.description} (${booking.resource}, ${hhmm(booking.from)}-${hhmm(booking.to)}): ${due.length} of ${all} ` +
      `occurrences not where due: expected in ${counted(dueAt)}; ${stray.length ? `drawn in ${counted(stray)}` : 'not drawn'}`);
  }
  // Whatever is left was drawn without an occurrence to stand for, or twice.
  const unexplained = left.filter((d) => !missing.some((e) => e.booking === d.booking));
  for (const d of unexplained) faults.push(`"${d.caption}" drawn in ${where(d)}, where no occurrence is due`);
  return faults;
}

// ---- acting as a person -----------------------------------------------------------------------

// Runs `action` and waits until the grid has been drawn anew.
async function redrawn(page, action) {
  const old = await page.locator('#Planner1').elementHandle();
  await action();
  await page.waitForFunction((el) => !el.isConnected, old);
  await page.locator('#Planner1').waitFor();
}

// Types the date into the date field (the short date format is year first) and refreshes.
async function showDate(page, iso) {
  await page.locator('#DateEdit1').fill(iso);
  await redrawn(page, () => page.locator('#btnRefresh').click());
}

const MENU = { W: 'Week at a Glance', K: 'Weekdays at a Glance', R: 'Resources at a Glance', E: 'Resources this Week',
  M: 'Month at a Glance', O: 'Resources this Month' };

// Moves from view `from` to view `to` through the View menu (choosing the current view's entry
// goes back to the day view).
async function switchView(page, from, to) {
  if (from === to) return;
  await redrawn(page, () => fromMenu(page, 'View', MENU[to === 'N' ? from : to]));
}

// Reads and judges the grid of the current view; collects every fault in `faults`.
async function check(page, view, iso, day, faults) {
  const grid = await readGrid(page);
  for (const crowd of grid.crowds) crowd.captions = await readCrowd(page, crowd.id);
  const expected = expectedItems(view, iso, RESOURCES[0], day);
  // A view that ought to show nothing proves nothing: the data must reach every view.
  if (expected.length === 0) faults.push(`${view} ${iso}: the test's bookings give this view nothing to show`);
  for (const fault of judge(view, iso, grid, expected, day)) faults.push(`${view} ${iso}: ${fault}`);
}

const monthViewFaults = (faults) => faults.filter((f) => /^[MO] /.test(f));
const dayViewFaults = (faults) => faults.filter((f) => !/^[MO] /.test(f));

describe('placement in the browser', () => {
  const faults = [];

  before(async () => {
    const day = { dayStart: 420, dayEnd: 60 };
    const page = await loggedInPage(browser, server, { viewport: { width: 1500, height: 1500 } });
    let view = 'N';
    for (const iso of DATES) {
      await showDate(page, iso);
      for (const next of VIEWS) {
        await switchView(page, view, next);
        view = next;
        await check(page, view, iso, day, faults);
      }
      await switchView(page, view, 'N');
      view = 'N';
    }
    await page.context().close();
  });

  test('every occurrence stands in its own column at its own time in the day, week and resource views', () => {
    const found = dayViewFaults(faults);
    assert.deepEqual(found, [], `${found.length} faults:\n${found.join('\n')}`);
  });

  test('every occurrence stands in the row of its own day in the month views', () => {
    const found = monthViewFaults(faults);
    assert.deepEqual(found, [], `${found.length} faults:\n${found.join('\n')}`);
  });

  test('with 45-minute rows in a day that ends before midnight, items stand at their own times', async () => {
    setSettings(server.home, { Scheduler: { StartTime: '07:00', EndTime: '23:30', Interval: '45' } });
    const day = { dayStart: 420, dayEnd: 1410 };
    const page = await loggedInPage(browser, server, { viewport: { width: 1500, height: 1500 } });
    const found = [];
    await showDate(page, DATES[0]);
    await check(page, 'N', DATES[0], day, found);
    await switchView(page, 'N', 'W');
    await check(page, 'W', DATES[0], day, found);
    await switchView(page, 'W', 'N');
    await page.context().close();
    setSettings(server.home, { Scheduler: { StartTime: '07:00', EndTime: '01:00', Interval: '30' } });
    assert.deepEqual(found, [], `${found.length} faults:\n${found.join('\n')}`);
  });
});
