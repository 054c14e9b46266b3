// The dates of every series of a database, kept in memory between requests and shared by
// the sessions of the process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/value.h"
#include "engine/recurrence.h"
#include "util/date.h"

namespace db {
class Connection;
}

namespace engine {

// One series' row as stored: the columns the caller of SeriesOf names, which begin with
// ID, Resource, Freq, StartDate, StartTime, EndTime, EndDate.
struct SeriesRow {
  std::vector<db::Value> columns;
  const db::Value& column(int index) const { return columns[static_cast<std::size_t>(index)]; }

  // The series' code and dates decoded once, when read, for the test whether it occurs in
  // a period: none when its code is not a valid one or a date does not read (whoever
  // reads the row then decodes the columns itself, and meets the fault there).
  struct Occurrences {
    Recurrence rule;
    util::Date first;  // StartDate
    util::Date last;   // EndDate
    // Every occurrence date, ascending, cancelled ones included, when the series spans at
    // most kListedDays (else none, and it is walked by its rule instead).
    std::optional<std::vector<util::Date>> listed;

    // Whether the series occurs on a date from `from` to `to`, cancelled dates counted.
    bool occursBetween(util::Date from, util::Date to) const;
  };
  // A view tests every series that spans its period, thousands for one day; listing their
  // dates once, when the series are read, makes each test a search instead of a walk.
  static constexpr std::int32_t kListedDays = 3 * 366;
  std::optional<Occurrences> occurrences;
};

// The series of one database at one change mark, by resource.
class SeriesSet {
 public:
  explicit SeriesSet(std::vector<SeriesRow> rows);
  // The series of `resource` whose EndDate is `from` or later (none is null), and whose
  // StartDate is null or `lastStart` or earlier: those SQL's conditions of a period select.
  template <typename Take>
  void forEachSpanning(std::string_view resource, util::Date from, util::Date lastStart, Take take) const;

 private:
  struct Entry {
    util::Date endDate;
    bool startDateNull = false;
    util::Date startDate;
    std::size_t row = 0;
  };
  std::vector<SeriesRow> rows_;
  std::unordered_map<std::string, std::vector<Entry>> byResource_;  // each by EndDate
};

// A short period is spanned by thousands of series, of which few occur in it; reading
// them all from the database for every view was most of a view's time. Every change to a
// series changes the database's mark (data/change_marks.h), so the set kept for one mark
// is the database's own as long as the mark is the same.
//
// Reading all series costs about what a view of all resources reads of them, so only such
// a view reads them afresh; one of a few resources reads its own from the database.
enum class SeriesRead { kKeptOnly, kAfreshIfChanged };

// The series of the database behind `db` as its transaction sees them, with `columns`
// (SQL, the same text on every call): kept ones when the mark is unchanged; else, as
// `read` says, read afresh and kept, or none. None too when the database has no mark.
std::shared_ptr<const SeriesSet> SeriesOf(db::Connection& db, SeriesRead read, std::string_view columns);

template <typename Take>
void SeriesSet::forEachSpanning(std::string_view resource, util::Date from, util::Date lastStart, Take take) const {
  const auto found = byResource_.find(std::string(resource));
  if (found == byResource_.end()) return;
  const std::vector<Entry>& entries = found->second;
  auto entry = std::lower_bound(entries.begin(), entries.end(), from,
                                [](const Entry& e, util::Date date) { return e.endDate < date; });
  for (; entry != entries.end(); ++entry) {
    if (entry->startDateNull || !(lastStart < entry->startDate)) take(rows_[entry->row]);
  }
}

}  // namespace engine
