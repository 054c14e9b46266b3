// The series of a database kept in memory, checked against the database's change mark.
#include "engine/series_cache.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "data/change_marks.h"
#include "data/schema.h"
#include "db/connection.h"
#include "engine/occurrences.h"
#include "engine/stored_values.h"

namespace engine {
namespace {

struct Kept {
  std::int64_t mark = 0;
  std::shared_ptr<const SeriesSet> series;
};

std::mutex keptMutex;
// By database (Connection::describe()); a few per process at most.
std::map<std::string, Kept, std::less<>> kept;

// The code and dates of a series row, decoded as the expansion decodes them.
std::optional<SeriesRow::Occurrences> occurrencesOf(const SeriesRow& row) {
  const std::string freq = row.column(2).asText();
  if (!IsValidFreq(freq)) return std::nullopt;
  const std::optional<util::Date> first = storedDate(row.column(3));
  const std::optional<util::Date> last = storedDate(row.column(6));
  if (!first || !last || freq == "s") return std::nullopt;
  try {
    SeriesRow::Occurrences occurrences{decodeRecurrence(freq), *first, *last, std::nullopt};
    if (last->dayNumber() - first->dayNumber() <= SeriesRow::kListedDays) occurrences.listed = seriesDates(freq, *first, *last, {});
    return occurrences;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::vector<SeriesRow> readSeries(db::Connection& db, std::string_view columns) {
  auto query = db.prepare("SELECT " + std::string(columns) + " FROM Bookings WHERE " + std::string(data::kSeriesBookings));
  std::vector<SeriesRow> rows;
  while (query->step()) {
    SeriesRow& row = rows.emplace_back();
    row.columns.reserve(static_cast<std::size_t>(query->columnCount()));
    for (int i = 0; i < query->columnCount(); ++i) row.columns.push_back(query->column(i));
    row.occurrences = occurrencesOf(row);
  }
  return rows;
}

}  // namespace

bool SeriesRow::Occurrences::occursBetween(util::Date from, util::Date to) const {
  if (listed) {
    const auto at = std::lower_bound(listed->begin(), listed->end(), from);
    return at != listed->end() && !(to < *at);
  }
  bool any = false;
  forEachOccurrence(rule, {first, last, from, to}, {}, [&](util::Date) { any = true; });
  return any;
}

SeriesSet::SeriesSet(std::vector<SeriesRow> rows) : rows_(std::move(rows)) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const SeriesRow& row = rows_[i];
    const std::optional<util::Date> endDate = storedDate(row.column(6));
    if (!endDate) continue;  // a null end date meets no period
    Entry entry;
    entry.endDate = *endDate;
    entry.row = i;
    if (row.column(3).isNull()) {
      entry.startDateNull = true;
    } else if (const std::optional<util::Date> startDate = storedDate(row.column(3))) {
      entry.startDate = *startDate;
    } else {
      continue;
    }
    byResource_[row.column(1).asText()].push_back(entry);
  }
  for (auto& [resource, entries] : byResource_) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.endDate < b.endDate; });
  }
}

std::shared_ptr<const SeriesSet> SeriesOf(db::Connection& db, SeriesRead read, std::string_view columns) {
  const std::optional<std::int64_t> mark = data::seriesChangeToken(db);
  if (!mark) return nullptr;
  const std::string& database = db.describe();
  {
    std::lock_guard lock(keptMutex);
    const auto found = kept.find(database);
    if (found != kept.end() && found->second.mark == *mark) return found->second.series;
  }
  if (read == SeriesRead::kKeptOnly) return nullptr;
  auto series = std::make_shared<const SeriesSet>(readSeries(db, columns));
  // Where each statement sees the latest commits (PostgreSQL's default isolation), a
  // change may have come between the mark and the rows: then they are used, not kept.
  if (data::seriesChangeToken(db) == mark) {
    std::lock_guard lock(keptMutex);
    kept[database] = Kept{*mark, series};
  }
  return series;
}

}  // namespace engine
