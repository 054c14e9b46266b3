// Unavailability entries and the tests built on them. Entries are read whole and judged
// here, so every caller (a schedule, a save, a resource list) applies the same rules
// on every database.
#include "data/availability.h"

#include <algorithm>

#include "data/sql_list.h"
#include "db/connection.h"

namespace data {
namespace {

constexpr std::string_view kEntryColumns = "Day,DateFrom,DateTo,TimeFrom,TimeTo";

// Columns `first`..`first + 4` of the current row, in kEntryColumns order.
UnavailabilityEntry readEntry(const db::Statement& row, int first) {
  UnavailabilityEntry entry;
  if (db::Value v = row.column(first); !v.isNull()) entry.day = static_cast<int>(v.asInteger());
  if (db::Value v = row.column(first + 1); !v.isNull()) entry.dateFrom = v.asDate();
  if (db::Value v = row.column(first + 2); !v.isNull()) entry.dateTo = v.asDate();
  if (db::Value v = row.column(first + 3); !v.isNull()) entry.timeFrom = v.asTime();
  if (db::Value v = row.column(first + 4); !v.isNull()) entry.timeTo = v.asTime();
  return entry;
}

util::Time timeOr00(const std::optional<util::Time>& time) { return time.value_or(util::Time()); }

bool forEveryDay(const UnavailabilityEntry& entry) { return !entry.day || *entry.day == 0; }

// Neither date, or both with the span first..last reaching into them.
bool datesReach(const UnavailabilityEntry& entry, util::Date first, util::Date last) {
  if (!entry.dateFrom && !entry.dateTo) return true;
  return entry.dateFrom && entry.dateTo && *entry.dateTo >= first && *entry.dateFrom <= last;
}

// The weekday numbers named in `weekdays`, in the order named.
std::vector<int> namedWeekdays(std::string_view weekdays) {
  static constexpr std::string_view kNames[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  std::vector<int> days;
  for (std::size_t at = 0; at + 1 < weekdays.size(); ++at) {
    for (int w = 0; w < 7; ++w) {
      if (weekdays.substr(at, 2) == kNames[w]) {
        days.push_back(w + 1);
        ++at;
        break;
      }
    }
  }
  return days;
}

// Only an entry whose times were left empty keeps its resource out of the lists; one
// entered as 00:00 to 00:00 greys the day and refuses bookings, but the resource stays
// listed.
bool hidesFromLists(const UnavailabilityEntry& entry) { return !entry.timeFrom && !entry.timeTo; }

bool blocksTime(const UnavailabilityEntry& entry, util::Date first, util::Date last, util::Time from,
                util::Time to) {
  if (!datesReach(entry, first, last)) return false;
  return isWholeDay(entry) || (timeOr00(entry.timeTo) > from && timeOr00(entry.timeFrom) < to);
}

}  // namespace

bool appliesOn(const UnavailabilityEntry& entry, int weekday, util::Date date) {
  if (!forEveryDay(entry) && *entry.day != weekday) return false;
  return datesReach(entry, date, date);
}

bool isWholeDay(const UnavailabilityEntry& entry) {
  return timeOr00(entry.timeFrom) == util::Time() && timeOr00(entry.timeTo) == util::Time();
}

std::vector<UnavailabilityEntry> unavailabilityOf(db::Connection& db, std::string_view resource) {
  auto query = db.prepare("SELECT " + std::string(kEntryColumns) + " FROM ResourcesUnavailable WHERE Resource=?");
  query->bind(1, resource);
  std::vector<UnavailabilityEntry> entries;
  while (query->step()) entries.push_back(readEntry(*query, 0));
  return entries;
}

std::map<std::string, std::vector<UnavailabilityEntry>, std::less<>> unavailabilityOf(
    db::Connection& db, const std::vector<std::string>& resources) {
  std::map<std::string, std::vector<UnavailabilityEntry>, std::less<>> entries;
  forEachChunk(resources, [&](std::span<const std::string> chunk) {
    auto query = db.prepare("SELECT Resource," + std::string(kEntryColumns) +
                            " FROM ResourcesUnavailable WHERE Resource IN (" + placeholders(chunk.size()) + ")");
    bindTexts(*query, 1, chunk);
    while (query->step()) entries[query->column(0).asText()].push_back(readEntry(*query, 1));
  });
  return entries;
}

std::vector<UnavailablePeriod> periodsOn(const std::vector<UnavailabilityEntry>& entries, int weekday, util::Date date,
                                         util::Time dayStart, util::Time dayEnd) {
  std::vector<UnavailablePeriod> periods;
  for (const UnavailabilityEntry& entry : entries) {
    if (!appliesOn(entry, weekday, date)) continue;
    if (isWholeDay(entry)) {
      periods.push_back({dayStart, dayEnd});
    } else {
      periods.push_back({timeOr00(entry.timeFrom), timeOr00(entry.timeTo)});
    }
  }
  return periods;
}

std::vector<UnavailablePeriod> UnavailablePeriods(db::Connection& db, std::string_view resource, int weekday,
                                                  util::Date date, util::Time dayStart, util::Time dayEnd) {
  return periodsOn(unavailabilityOf(db, resource), weekday, date, dayStart, dayEnd);
}

bool IsUnavailable(db::Connection& db, std::string_view resource, std::string_view weekdays, util::Date first,
                   util::Date last, util::Time from, util::Time to) {
  const std::vector<UnavailabilityEntry> entries = unavailabilityOf(db, resource);
  // Entries for every day first, then those of each weekday in the order named; the
  // first hit ends the test.
  for (const UnavailabilityEntry& entry : entries) {
    if (forEveryDay(entry) && blocksTime(entry, first, last, from, to)) return true;
  }
  for (int weekday : namedWeekdays(weekdays)) {
    for (const UnavailabilityEntry& entry : entries) {
      if (!forEveryDay(entry) && *entry.day == weekday && blocksTime(entry, first, last, from, to)) return true;
    }
  }
  return false;
}

bool IsAvailableForRange(db::Connection& db, std::string_view resource, util::Date first, util::Date last) {
  const std::vector<UnavailabilityEntry> entries = unavailabilityOf(db, resource);
  return std::none_of(entries.begin(), entries.end(), [&](const UnavailabilityEntry& entry) {
    return entry.dateFrom && entry.dateTo && hidesFromLists(entry) && datesReach(entry, first, last);
  });
}

std::vector<std::string> resourcesUnavailableOn(db::Connection& db, util::Date date) {
  auto query = db.prepare("SELECT Resource," + std::string(kEntryColumns) +
                          " FROM ResourcesUnavailable WHERE DateTo>=? AND DateFrom<=?");
  query->bind(1, date);
  query->bind(2, date);
  std::vector<std::string> resources;
  while (query->step()) {
    if (hidesFromLists(readEntry(*query, 1))) resources.push_back(query->column(0).asText());
  }
  return resources;
}

}  // namespace data
