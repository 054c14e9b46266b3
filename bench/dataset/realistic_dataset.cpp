// The realistic dataset: each room filled with series first (they need the same slot on many
// days), then with one-time meetings, on a grid of half-hour slots per room and day. The
// dates of every series come from the plain calendar walks below, written independently of
// the engine's recurrence code, and only then is the code that names them stored.
#include "realistic_dataset.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <utility>

#include "db/bulk_insert.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "util/calendar.h"

namespace bench {
namespace {

using util::Date;
using util::DateTime;
using util::Time;

// Bookable day: 24 half-hour slots from 07:00 to 19:00.
constexpr int kSlots = 24;
constexpr int kFirstSlotMinutes = 7 * 60;
constexpr int kSlotMinutes = 30;
// A booking whose dates have no free time after this many draws of a time is dropped for
// another; a room full after kDrawsPerBooking draws per booking wanted gets fewer.
constexpr int kTries = 40;
constexpr int kDrawsPerBooking = 4;

// Series lengths (the longest of each kind; weekly ones run at least kWeeklyMin weeks).
constexpr int kWeeklyMin = 4, kWeeklyMax = 20;
constexpr int kWorkingDaysMaxWeeks = 6;
constexpr int kDailyMaxDays = 21;
constexpr int kMonthlyMaxMonths = 10;

constexpr int kSunday = 1, kMonday = 2, kFriday = 6, kSaturday = 7;

// std::mt19937_64 gives the same numbers everywhere; the standard distributions do not, so
// the mapping to ranges is our own.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // Uniform in 0 .. n-1 (n > 0).
  int below(int n) { return static_cast<int>((static_cast<unsigned __int128>(engine_()) * unsigned(n)) >> 64); }
  int between(int low, int high) { return low + below(high - low + 1); }
  // Index i with probability weights[i] / sum.
  template <std::size_t N>
  int weighted(const std::array<int, N>& weights) {
    int total = 0;
    for (int weight : weights) total += weight;
    int pick = below(total);
    for (std::size_t i = 0; i < N; ++i) {
      if (pick < weights[i]) return static_cast<int>(i);
      pick -= weights[i];
    }
    return static_cast<int>(N) - 1;
  }
  bool chance(double probability) { return static_cast<double>(engine_() >> 11) * 0x1.0p-53 < probability; }

 private:
  std::mt19937_64 engine_;
};

struct Period {
  Date first;
  Date last;
  int days() const { return first.daysUntil(last) + 1; }
  Date dayAt(Random& random) const { return first.addDays(random.below(days())); }
};

// Months counted from year 0, so that stepping n months is addition.
int monthIndex(Date date) { return date.year() * 12 + date.month() - 1; }
Date firstOfMonth(int index) { return Date::fromYmd(index / 12, index % 12 + 1, 1); }

// The ordinal-th (0 first .. 3 fourth) weekday of a month, or its last one for ordinal 4.
Date weekdayInMonth(int index, int ordinal, int weekday) {
  const Date first = firstOfMonth(index);
  if (ordinal < 4) return first.addDays((weekday - first.weekday() + 7) % 7 + 7 * ordinal);
  const Date last = firstOfMonth(index + 1).addDays(-1);
  return last.addDays(-((last.weekday() - weekday + 7) % 7));
}

// The start of half-hour slot `slot` (0 is 07:00; 24 is 19:00, the end of the last one).
Time slotTime(int slot) {
  const int minutes = kFirstSlotMinutes + kSlotMinutes * slot;
  return Time::fromHms(minutes / 60, minutes % 60);
}

bool isWeekend(Date date) { return date.weekday() == kSunday || date.weekday() == kSaturday; }

Date firstWorkingDayFrom(Date date) {
  while (isWeekend(date)) date = date.addDays(1);
  return date;
}

// One booking as stored, with the dates it occurs on.
struct Booking {
  Date start;
  Date end;  // the series' last possible date; the start for a one-time booking
  std::string freq;
  std::vector<Date> dates;
  int slot = 0;    // first half-hour slot
  int length = 1;  // in slots
  int resource = 0;
  Date created;  // orders the rows as bookings made over time would be
};

// Length in slots: 30 minutes to 3 hours, mostly an hour or less.
int drawLength(Random& random) { return 1 + random.weighted(std::array{22, 34, 18, 14, 6, 6}); }

Booking oneTime(Random& random, const Period& period) {
  Booking booking;
  do booking.start = period.dayAt(random);
  while (isWeekend(booking.start));
  booking.end = booking.start;
  booking.freq = "s";
  booking.dates = {booking.start};
  return booking;
}

// Where a series `days` long runs. It may have begun before the period, so that as many
// series run early in the period as in its middle; it then starts on the first date its
// rhythm from `began` gives inside the period (so series of every 2-4 weeks or months keep
// their own phase). It ends within the period.
struct Span {
  Date began;
  Date start;  // the later of `began` and the period's first day
  Date end;
};
Span span(Random& random, const Period& period, int days) {
  const Date began = period.first.addDays(random.below(period.days() + days - 1) - (days - 1));
  return {began, std::max(began, period.first), std::min(period.last, began.addDays(days - 1))};
}

// Every `interval` weeks on 1-3 working days, for a month to half a year. The stored start is
// the first chosen day of the starting week, so no weekday's series begins before it.
Booking weekly(Random& random, const Period& period) {
  Booking booking;
  const int interval = 1 + random.weighted(std::array{55, 25, 8, 12});
  const int dayCount = 1 + random.weighted(std::array{60, 28, 12});
  int mask = 0;
  for (int chosen = 0; chosen < dayCount;) {
    const int bit = 1 << (random.between(kMonday, kFriday) - 1);
    if ((mask & bit) == 0) ++chosen;
    mask |= bit;
  }
  int firstWeekday = kMonday;
  while ((mask & (1 << (firstWeekday - 1))) == 0) ++firstWeekday;
  const Span within = span(random, period, 7 * random.between(kWeeklyMin, kWeeklyMax));
  Date sunday = util::WeekdayOnOrBefore(kSunday, within.began);
  while (sunday.addDays(firstWeekday - 1) < within.start) sunday = sunday.addDays(7 * interval);
  booking.start = sunday.addDays(firstWeekday - 1);
  booking.end = within.end;
  booking.freq = "w" + std::to_string(interval) + "-" + std::to_string(mask);
  for (Date week = sunday; week <= booking.end; week = week.addDays(7 * interval)) {
    for (int weekday = kSunday; weekday <= kSaturday; ++weekday) {
      const Date date = week.addDays(weekday - 1);
      if ((mask & (1 << (weekday - 1))) != 0 && date >= booking.start && date <= booking.end) {
        booking.dates.push_back(date);
      }
    }
  }
  return booking;
}

// Every day ("d") or every working day ("d1") for a few days to a few weeks: courses, visits.
Booking daily(Random& random, const Period& period, bool workingDays) {
  Booking booking;
  const Span within = span(random, period, workingDays ? 7 * random.between(1, kWorkingDaysMaxWeeks) - 2
                                                       : random.between(3, kDailyMaxDays));
  booking.start = firstWorkingDayFrom(within.start);
  booking.end = within.end;
  booking.freq = workingDays ? "d1" : "d";
  for (Date date = booking.start; date <= booking.end; date = date.addDays(1)) {
    if (!workingDays || !isWeekend(date)) booking.dates.push_back(date);
  }
  return booking;
}

// Every 1-3 months on the same day (at most the 28th, which every month has) or on the
// first to fourth or the last working weekday, for two months to most of a year.
Booking monthly(Random& random, const Period& period, bool byDate, bool lastWeekday) {
  Booking booking;
  const int interval = 1 + random.weighted(std::array{75, 13, 12});
  const int ordinal = lastWeekday ? 4 : random.below(4);
  const int weekday = random.between(kMonday, kFriday);
  const int day = random.between(1, 28);
  auto dateIn = [&](int index) {
    if (byDate) return Date::fromYmd(index / 12, index % 12 + 1, day);
    return weekdayInMonth(index, ordinal, weekday);
  };
  const Span within = span(random, period, 30 * random.between(2, kMonthlyMaxMonths));
  int month = monthIndex(within.began);
  while (dateIn(month) < within.start) month += interval;
  booking.start = dateIn(month);
  booking.end = within.end;
  booking.freq = byDate ? "md" + std::to_string(interval)
                        : "m" + std::to_string(ordinal) + "-" + std::to_string(weekday) + "-" + std::to_string(interval);
  for (; dateIn(month) <= booking.end; month += interval) booking.dates.push_back(dateIn(month));
  return booking;
}

Booking series(Random& random, const Period& period) {
  switch (random.weighted(std::array{52, 12, 4, 13, 11, 8})) {
    case 0:
      return weekly(random, period);
    case 1:
      return daily(random, period, true);
    case 2:
      return daily(random, period, false);
    case 3:
      return monthly(random, period, true, false);
    case 4:
      return monthly(random, period, false, false);
    default:
      return monthly(random, period, false, true);
  }
}

// Busy half-hours of one room, one bit per slot and one word per day of the period.
class SlotGrid {
 public:
  explicit SlotGrid(const Period& period) : period_(period), days_(period.days(), 0) {}
  // True (and the slots taken) when every date of `booking` has its slots free.
  bool place(const Booking& booking) {
    const std::uint32_t bits = ((1u << booking.length) - 1) << booking.slot;
    for (Date date : booking.dates) {
      if (date < period_.first || date > period_.last || (days_[index(date)] & bits) != 0) return false;
    }
    for (Date date : booking.dates) days_[index(date)] |= bits;
    return true;
  }

 private:
  std::size_t index(Date date) const { return static_cast<std::size_t>(period_.first.daysUntil(date)); }
  Period period_;
  std::vector<std::uint32_t> days_;
};

const char* const kTopics[] = {"Team meeting",  "Project review", "Interview",   "Training",    "Client call",
                               "Planning",      "Workshop",       "Stand-up",    "Board meeting", "Sales review",
                               "Induction",     "One-to-one",     "Budget",      "Design review", "Recruiting"};
const char* const kContacts[] = {"Anna Berg",    "Ben Carter",   "Chloe Dubois", "David Evans", "Emma Fischer",
                                 "Farid Haddad", "Grace Ito",    "Hugo Jansen",  "Ines Kowalski", "Jonas Lind",
                                 "Kara Moreau",  "Liam Novak",   "Mia Olsen",    "Noah Peters", "Olga Quinn",
                                 "Paul Richter", "Rosa Santos",  "Sam Taylor",   "Tara Udall",  "Victor Wolf"};
const int kColors[] = {0x00C0FF, 0x80FF80, 0xFFC080, 0xC0C0FF, 0xFF8080};
const char* const kCategories[] = {"Meeting", "Training"};

void checkShape(const DatasetShape& shape) {
  if (shape.resources < 1 || shape.resources > 999) throw std::invalid_argument("resources must be 1 to 999");
  if (shape.months < 1 || shape.months > 1200) throw std::invalid_argument("months must be 1 to 1200");
  if (!(shape.oneTimeShare >= 0 && shape.oneTimeShare <= 1)) {
    throw std::invalid_argument("the one-time share must be from 0 to 1");
  }
  if (shape.bookingsPerResource < 0) throw std::invalid_argument("bookings per resource must not be negative");
}

void requireEmpty(db::Connection& connection) {
  for (const char* table : {"Resources", "Bookings"}) {
    if (connection.queryValue(std::string("SELECT COUNT(*) FROM ") + table).asInteger() != 0) {
      throw std::runtime_error(connection.describe() + " already holds " + table + "; the dataset needs an empty one");
    }
  }
}

void writeRows(db::Connection& connection, const std::vector<Booking>& bookings, const DatasetShape& shape,
               Random& random) {
  for (const char* category : kCategories) {
    const db::Value name(category);
    if (connection.queryValue("SELECT COUNT(*) FROM Categories WHERE Category=?", {name}).asInteger() == 0) {
      connection.execute("INSERT INTO Categories (Category, Description) VALUES (?, ?)", {name, name});
    }
  }
  std::vector<int> capacity(shape.resources);
  auto resources = connection.bulkInsert("Resources", {"Resource", "Description", "Capacity", "Category", "Active"});
  for (int room = 0; room < shape.resources; ++room) {
    capacity[room] = 4 + 2 * random.below(11);
    resources->add({datasetResourceName(room), "Floor " + std::to_string(1 + room / 20), capacity[room],
                    kCategories[room % 3 == 2 ? 1 : 0], true});
  }
  resources->finish();

  auto rows = connection.bulkInsert("Bookings", {"StartDate", "StartTime", "EndTime", "EndDate", "Freq", "Resource",
                                                 "Description", "Contact", "LoginID", "Notes", "Attendees",
                                                 "Catering", "Status", "Color", "Attendance"});
  for (const Booking& booking : bookings) {
    const Time from = slotTime(booking.slot), to = slotTime(booking.slot + booking.length);
    rows->add({booking.start, DateTime(booking.start, from), DateTime(booking.start, to), booking.end, booking.freq,
               datasetResourceName(booking.resource), kTopics[random.below(std::size(kTopics))],
               kContacts[random.below(std::size(kContacts))], "Administrator", "", "", "", "P",
               random.chance(0.3) ? kColors[random.below(std::size(kColors))] : 0,
               random.between(1, capacity[booking.resource])});
  }
  rows->finish();
}

}  // namespace

std::string datasetResourceName(int index) {
  const std::string digits = std::to_string(index + 1);
  return "Room " + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

std::int64_t DatasetSummary::occurrencesBetween(Date from, Date to, int resource) const {
  std::int64_t total = 0;
  for (Date date = std::max(from, first); date <= std::min(to, last); date = date.addDays(1)) {
    const std::vector<int>& day = occurrences[first.daysUntil(date)];
    if (resource >= 0) {
      total += day[resource];
    } else {
      for (int count : day) total += count;
    }
  }
  return total;
}

Date DatasetSummary::busiestDay() const {
  Date best = first;
  for (Date date = first; date <= last; date = date.addDays(1)) {
    if (occurrencesBetween(date, date) > occurrencesBetween(best, best)) best = date;
  }
  return best;
}

Date DatasetSummary::busiestWeek() const {
  Date best = util::WeekdayOnOrBefore(kSunday, first);
  for (Date sunday = best; sunday <= last; sunday = sunday.addDays(7)) {
    if (occurrencesBetween(sunday, sunday.addDays(6)) > occurrencesBetween(best, best.addDays(6))) best = sunday;
  }
  return best;
}

Date DatasetSummary::busiestMonth() const {
  auto total = [&](int index) { return occurrencesBetween(firstOfMonth(index), firstOfMonth(index + 1).addDays(-1)); };
  int best = monthIndex(first);
  for (int index = best; index <= monthIndex(last); ++index) {
    if (total(index) > total(best)) best = index;
  }
  return firstOfMonth(best);
}

DatasetSummary writeRealisticDataset(db::Connection& connection, const DatasetShape& shape) {
  checkShape(shape);
  const int firstMonth = monthIndex(shape.first);
  const Period period{firstOfMonth(firstMonth), firstOfMonth(firstMonth + shape.months).addDays(-1)};
  Random random(shape.seed);

  DatasetSummary summary;
  summary.first = period.first;
  summary.last = period.last;
  for (int room = 0; room < shape.resources; ++room) summary.resources.push_back(datasetResourceName(room));
  summary.occurrences.assign(period.days(), std::vector<int>(shape.resources, 0));

  const int oneTimeCount = static_cast<int>(shape.bookingsPerResource * shape.oneTimeShare + 0.5);
  std::vector<Booking> bookings;
  for (int room = 0; room < shape.resources; ++room) {
    SlotGrid grid(period);
    // Series first: they need the same free time on many days.
    for (const bool isSeries : {true, false}) {
      const int wanted = isSeries ? shape.bookingsPerResource - oneTimeCount : oneTimeCount;
      for (int placed = 0, drawn = 0; placed < wanted && drawn < kDrawsPerBooking * wanted; ++drawn) {
        Booking booking = isSeries ? series(random, period) : oneTime(random, period);
        if (booking.dates.empty()) continue;
        // Only the time moves between tries: new dates would favour the short series that fit
        // anywhere over the long ones even more.
        bool free = false;
        for (int attempt = 0; attempt < kTries && !free; ++attempt) {
          booking.length = drawLength(random);
          booking.slot = random.below(kSlots - booking.length + 1);
          free = grid.place(booking);
        }
        if (!free) continue;
        booking.resource = room;
        // Made a day to two months ahead, which interleaves the rooms as real use would.
        booking.created = booking.start.addDays(-random.between(1, 60));
        for (Date date : booking.dates) ++summary.occurrences[period.first.daysUntil(date)][room];
        ++(isSeries ? summary.series : summary.oneTime);
        bookings.push_back(std::move(booking));
        ++placed;
      }
    }
  }
  std::stable_sort(bookings.begin(), bookings.end(),
                   [](const Booking& a, const Booking& b) { return a.created < b.created; });

  db::Transaction transaction(connection, db::Transaction::Kind::kWrite);
  requireEmpty(connection);
  writeRows(connection, bookings, shape, random);
  transaction.commit();
  return summary;
}

}  // namespace bench
