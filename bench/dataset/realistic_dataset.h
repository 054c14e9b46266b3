// A seeded generator of booking data shaped like a real organisation's: rooms booked in
// half-hour slots, one-time meetings beside weekly, daily and monthly series, never two
// bookings of one room at once. Benchmarks and browser tests measure the schedule on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/date.h"

namespace db {
class Connection;
}

namespace bench {

// What to generate. The same shape gives the same rows and the same summary on every
// machine and standard library.
struct DatasetShape {
  std::uint64_t seed = 1;
  int resources = 100;                                 // "Room 001", "Room 002", ...
  util::Date first = util::Date::fromYmd(2027, 1, 1);  // the period starts on the 1st of this date's month
  int months = 6;                                      // whole months from there
  double oneTimeShare = 0.6;                           // of the bookings; the rest are series
  // Bookings tried per resource. A booking that finds no free slots after a few tries is
  // left out, so slightly fewer are written.
  int bookingsPerResource = 262;
};

// What was written, counted by the generator's own calendar (never by the engine's), so
// that a view showing a different count points at the engine or the page.
struct DatasetSummary {
  util::Date first;                    // first day of the period
  util::Date last;                     // last day of the period (inclusive)
  std::vector<std::string> resources;  // in the order of `occurrences`' inner index
  std::int64_t oneTime = 0;            // bookings with code "s"
  std::int64_t series = 0;             // bookings with a recurrence code
  // occurrences[d][r]: occurrences on day first + d in resources[r].
  std::vector<std::vector<int>> occurrences;

  std::int64_t bookings() const { return oneTime + series; }
  // Occurrences from `from` to `to` (inclusive, clipped to the period) in every resource,
  // or in resources[resource] alone when resource >= 0.
  std::int64_t occurrencesBetween(util::Date from, util::Date to, int resource = -1) const;
  // The day, the Sunday-to-Saturday week (its Sunday) and the month (its 1st) holding the
  // most occurrences over all resources; the earliest on a tie. Weeks and months may reach
  // outside the period, where there are none.
  util::Date busiestDay() const;
  util::Date busiestWeek() const;
  util::Date busiestMonth() const;

  bool operator==(const DatasetSummary&) const = default;
};

// The name of resource `index` (0-based): "Room 001".
std::string datasetResourceName(int index);

// Writes the categories, resources and bookings of `shape` in one write transaction through
// `connection`, whose schema must be up to date. Throws std::invalid_argument for a shape
// out of range (no resources, no months, more than 999 resources, a share outside 0..1),
// std::runtime_error when the database already holds resources or bookings, and db::Error
// when a write fails (then nothing is written).
DatasetSummary writeRealisticDataset(db::Connection& connection, const DatasetShape& shape);

}  // namespace bench
