// When a resource cannot be booked: the entries of ResourcesUnavailable, the periods
// they give on a date, and the two tests built on them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"

namespace db {
class Connection;
}

namespace data {

// One row of ResourcesUnavailable.
struct UnavailabilityEntry {
  std::optional<int> day;  // null or 0: every day; 1 Sunday .. 7 Saturday
  std::optional<util::Date> dateFrom;  // both null: at all dates
  std::optional<util::Date> dateTo;
  std::optional<util::Time> timeFrom;  // null counts as 00:00; both 00:00: the whole day
  std::optional<util::Time> timeTo;
};

struct UnavailablePeriod {
  util::Time from;
  util::Time to;
  bool operator==(const UnavailablePeriod&) const = default;
};

// True when the entry applies on `date`, whose weekday is `weekday`: its day is null, 0
// or `weekday`, and it has neither date or `date` lies between both (an entry with
// only one of the two dates never applies).
bool appliesOn(const UnavailabilityEntry& entry, int weekday, util::Date date);
// True when the entry is for the whole day: its times are both 00:00 (null counting as 00:00).
bool isWholeDay(const UnavailabilityEntry& entry);

// The entries of one resource, in table order.
std::vector<UnavailabilityEntry> unavailabilityOf(db::Connection& db, std::string_view resource);
// The entries of each of `resources` (one query); resources without entries are absent.
std::map<std::string, std::vector<UnavailabilityEntry>, std::less<>> unavailabilityOf(
    db::Connection& db, const std::vector<std::string>& resources);

// The unavailable periods on `date` from `entries`: each entry that applies gives its
// times, a whole-day entry the scheduler day (`dayStart`, `dayEnd`).
std::vector<UnavailablePeriod> periodsOn(const std::vector<UnavailabilityEntry>& entries, int weekday, util::Date date,
                                         util::Time dayStart, util::Time dayEnd);

// The unavailable periods of `resource` on `date` (whose weekday is `weekday`), in table
// order; a whole-day entry gives the scheduler day from `dayStart` to `dayEnd`.
std::vector<UnavailablePeriod> UnavailablePeriods(db::Connection& db, std::string_view resource, int weekday,
                                                  util::Date date, util::Time dayStart, util::Time dayEnd);

// True when an entry of `resource` blocks the time from `from` to `to` on the dates
// from `first` to `last`, for the weekdays named in `weekdays` by their two-letter
// names ("MoWe", "Su,Sa"): an entry for every day or one of those weekdays, with no
// dates or dates reaching into the span, for the whole day or with times overlapping
// (its end later than `from`, its start earlier than `to`).
bool IsUnavailable(db::Connection& db, std::string_view resource, std::string_view weekdays, util::Date first,
                   util::Date last, util::Time from, util::Time to);

// False when `resource` has an entry with dates reaching into `first`..`last` (any
// weekday) and both times empty; entries without dates, and whole-day entries entered
// as 00:00 to 00:00, do not count here.
bool IsAvailableForRange(db::Connection& db, std::string_view resource, util::Date first, util::Date last);
// The resources that IsAvailableForRange(resource, date, date) refuses, in one query.
std::vector<std::string> resourcesUnavailableOn(db::Connection& db, util::Date date);

}  // namespace data
