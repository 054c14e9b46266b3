// Expanded rows: gathered, sorted by time, and written as scratch rows by one bulk insert.
#include "engine/expansion_rows.h"

#include <algorithm>

#include "data/schema.h"
#include "db/bulk_insert.h"
#include "db/connection.h"
#include "util/calendar.h"

namespace engine {
namespace {

enum Column { kID, kMeetingDate, kStartTime, kEndTime, kResource, kUserID, kAttendee, kType, kMoYr, kFOW, kColumns };

// Building an index from sorted rows is several times cheaper than growing it row by row,
// so SQLite builds the scratch table's indexes afresh when many rows fill an empty table.
// Only where a rebuild leaves nothing behind (see Dialect::rebuildsIndexesCheaply).
constexpr std::size_t kRebuildIndexesFrom = 500;

bool rebuildsIndexes(const db::Connection& db, bool tableWasEmpty, std::size_t rows) {
  return tableWasEmpty && rows >= kRebuildIndexesFrom && db.dialect().rebuildsIndexesCheaply();
}

const std::vector<std::string>& columnNames() {
  static const std::vector<std::string> kNames = {"ID",     "MeetingDate", "StartTime", "EndTime", "Resource",
                                                  "UserID", "Attendee",    "Type",      "MoYr",    "FOW"};
  return kNames;
}

}  // namespace

bool clearScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose) {
  const db::Value user(login);
  const db::Value type(static_cast<int>(purpose));
  // Where deleted rows of a temporary table keep their space, they would pile up for the
  // life of the session and slow every later expansion; so there the table is emptied
  // whole and the other rows put back. Everywhere, emptying a table whole is far faster
  // than deleting row by row through six indexes.
  const db::Dialect& dialect = db.dialect();
  const bool keepsDeletedRows = dialect.keepsDeletedTemporaryRows();
  const std::string emptyTable = dialect.emptyTable("bookingtmp");
  const char* const otherRows = " FROM bookingtmp WHERE UserID<>? OR Type<>? OR UserID IS NULL OR Type IS NULL";
  auto others = db.prepare(std::string("SELECT 1") + otherRows);
  others->bind(1, user);
  others->bind(2, type);
  const bool onlyOurs = !others->step();
  others.reset();
  if (onlyOurs) {
    db.exec(emptyTable);
    return true;
  }
  if (!keepsDeletedRows) {
    db.execute("DELETE FROM bookingtmp WHERE UserID=? AND Type=?", {user, type});
    return false;
  }
  // Keep the other rows (another purpose's) across the emptying.
  std::string select = "SELECT ";
  for (const std::string& column : columnNames()) select += (select.size() > 7 ? "," : "") + column;
  auto query = db.prepare(select + otherRows);
  query->bind(1, user);
  query->bind(2, type);
  std::vector<std::vector<db::Value>> kept;
  while (query->step()) {
    std::vector<db::Value>& row = kept.emplace_back();
    for (int c = 0; c < kColumns; ++c) row.push_back(query->column(c));
  }
  query.reset();
  db.exec(emptyTable);
  const std::unique_ptr<db::BulkInsert> insert = db.bulkInsert("bookingtmp", columnNames());
  for (const auto& row : kept) insert->add(row);
  insert->finish();
  return false;
}

void ExpandedRows::setResource(const db::Value& resource, const db::Value* blockOf) {
  resource_ = &resource;
  blockOf_ = blockOf;
}

void ExpandedRows::setBooking(std::int64_t id, util::Time start, util::Time end, int extraDays,
                              const BookingDetails* details) {
  id_ = id;
  start_ = start;
  end_ = end;
  extraDays_ = extraDays;
  details_ = details;
}

namespace {

// The order rows are written and shown in: by start, then by resource, then by booking.
bool earlier(const ExpandedRow& a, const ExpandedRow& b) {
  if (a.start != b.start) return a.start < b.start;
  const int byResource = a.resource->text().compare(b.resource->text());
  if (byResource != 0) return byResource < 0;
  return a.id < b.id;
}

}  // namespace

void ExpandedRows::keep(const ExpandedRow& row) {
  if (limit_ == 0 || rows_.size() < limit_) {
    rows_.push_back(row);
    // At the limit the rows become a heap with the latest on top, ready to be replaced.
    if (limit_ != 0 && rows_.size() == limit_) std::make_heap(rows_.begin(), rows_.end(), earlier);
    return;
  }
  cut_ = true;
  if (!earlier(row, rows_.front())) return;
  std::pop_heap(rows_.begin(), rows_.end(), earlier);
  rows_.back() = row;
  std::push_heap(rows_.begin(), rows_.end(), earlier);
}

void ExpandedRows::add(util::Date date, const db::Value* attendee, Pass pass, const db::Value* resource) {
  keep({util::DateTime(date, start_), util::DateTime(date.addDays(extraDays_), end_), id_, resource, attendee, details_,
        pass == Pass::kBookings});
}

void ExpandedRows::addOccurrence(util::Date date, const db::Value& attendee, Pass pass) {
  add(date, &attendee, pass, resource_);
  if (pass == Pass::kBookings && blockOf_ != nullptr) add(date, &attendee, pass, blockOf_);
}

void ExpandedRows::addUnavailable(util::Date date, util::Time from, util::Time to) {
  keep({util::DateTime(date, from), util::DateTime(to < from ? date.addDays(1) : date, to), -1, resource_, nullptr,
        nullptr, false});
}

std::span<const ExpandedRow> ExpandedRows::sorted() {
  std::sort(rows_.begin(), rows_.end(), earlier);
  return rows_;
}

std::int64_t insertScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose,
                               std::span<const ExpandedRow> rows, bool tableWasEmpty) {
  if (rows.empty()) return 0;
  const db::TableSpec& table = data::scratchTableSpec();
  const db::Dialect& dialect = db.dialect();
  const bool rebuild = rebuildsIndexes(db, tableWasEmpty, rows.size());
  if (rebuild) {
    for (const db::IndexSpec& index : table.indexes) {
      db.exec("DROP INDEX IF EXISTS temp." + dialect.quoteIdentifier(table.storedIndexName(index)));
    }
  }
  const std::unique_ptr<db::BulkInsert> insert = db.bulkInsert("bookingtmp", columnNames());
  std::vector<db::Value> row(kColumns);
  row[kUserID] = db::Value(login);
  row[kType] = db::Value(static_cast<int>(purpose));
  const db::Value null;
  for (const ExpandedRow& r : rows) {
    const util::Date date = r.start.date();
    row[kID] = db::Value(static_cast<long long>(r.id));
    row[kMeetingDate] = db::Value(date);
    row[kStartTime] = db::Value(r.start);
    row[kEndTime] = db::Value(r.end);
    row[kResource] = *r.resource;
    row[kAttendee] = r.attendee != nullptr ? *r.attendee : null;
    row[kMoYr] = r.withMonthAndWeek ? db::Value(date.addDays(1 - date.day())) : null;
    row[kFOW] = r.withMonthAndWeek ? db::Value(util::WeekdayOnOrBefore(2, date)) : null;
    insert->add(row);
  }
  const std::int64_t written = insert->finish();
  if (rebuild) {
    for (const db::IndexSpec& index : table.indexes) db.exec(dialect.createIndex(table, index, true));
  }
  return written;
}

}  // namespace engine
