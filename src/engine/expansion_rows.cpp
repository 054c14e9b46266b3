// Scratch rows: delete by user and purpose, gather, sort by time, bulk insert.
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
// Not on PostgreSQL: each rebuild would leave dead rows in its system catalogue.
constexpr std::size_t kRebuildIndexesFrom = 500;

bool rebuildsIndexes(const db::Connection& db, bool tableWasEmpty, std::size_t rows) {
  return tableWasEmpty && rows >= kRebuildIndexesFrom && db.dialect().name() == "SQLite";
}

const std::vector<std::string>& columnNames() {
  static const std::vector<std::string> kNames = {"ID",     "MeetingDate", "StartTime", "EndTime", "Resource",
                                                  "UserID", "Attendee",    "Type",      "MoYr",    "FOW"};
  return kNames;
}

}  // namespace

bool ClearScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose) {
  const db::Value user(login);
  const db::Value type(static_cast<int>(purpose));
  const bool postgres = db.dialect().name() == "PostgreSQL";
  // PostgreSQL never vacuums a temporary table, so deleted rows would pile up for the
  // life of the session and slow every later expansion; emptying the table with
  // TRUNCATE gives its space back at once. SQLite reuses freed pages by itself, and
  // empties a table whole far faster than row by row through six indexes.
  const char* const emptyTable = postgres ? "TRUNCATE bookingtmp" : "DELETE FROM bookingtmp";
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
  if (!postgres) {
    db.execute("DELETE FROM bookingtmp WHERE UserID=? AND Type=?", {user, type});
    return false;
  }
  // Keep the other rows (another purpose's) across the TRUNCATE.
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

ScratchRowWriter::ScratchRowWriter(db::Connection& db, std::string_view login, ExpansionPurpose purpose)
    : db_(db), row_(kColumns) {
  row_[kUserID] = db::Value(login);
  row_[kType] = db::Value(static_cast<int>(purpose));
}

ScratchRowWriter::~ScratchRowWriter() = default;

void ScratchRowWriter::setResource(const db::Value& resource, const db::Value* blockOf) {
  resource_ = &resource;
  blockOf_ = blockOf;
}

void ScratchRowWriter::setBooking(std::int64_t id, util::Time start, util::Time end, int extraDays) {
  id_ = id;
  start_ = start;
  end_ = end;
  extraDays_ = extraDays;
}

bool ScratchRowWriter::earlier(const PendingRow& a, const PendingRow& b) {
  if (a.start != b.start) return a.start < b.start;
  return a.resource->text() < b.resource->text();
}

void ScratchRowWriter::keep(const PendingRow& row) {
  if (limit_ == 0 || pending_.size() < limit_) {
    pending_.push_back(row);
    // At the limit the rows become a heap with the latest on top, ready to be replaced.
    if (limit_ != 0 && pending_.size() == limit_) std::make_heap(pending_.begin(), pending_.end(), earlier);
    return;
  }
  cut_ = true;
  if (!earlier(row, pending_.front())) return;
  std::pop_heap(pending_.begin(), pending_.end(), earlier);
  pending_.back() = row;
  std::push_heap(pending_.begin(), pending_.end(), earlier);
}

void ScratchRowWriter::add(util::Date date, const db::Value* attendee, Pass pass, const db::Value* resource) {
  keep({util::DateTime(date, start_), util::DateTime(date.addDays(extraDays_), end_), id_, resource, attendee,
        pass == Pass::kBookings});
}

void ScratchRowWriter::addOccurrence(util::Date date, const db::Value& attendee, Pass pass) {
  add(date, &attendee, pass, resource_);
  if (pass == Pass::kBookings && blockOf_ != nullptr) add(date, &attendee, pass, blockOf_);
}

void ScratchRowWriter::addUnavailable(util::Date date, util::Time from, util::Time to) {
  keep({util::DateTime(date, from), util::DateTime(to < from ? date.addDays(1) : date, to), -1, resource_, nullptr,
        false});
}

std::int64_t ScratchRowWriter::finish(bool tableWasEmpty) {
  if (pending_.empty()) return 0;
  const db::TableSpec& table = data::scratchTableSpec();
  const db::Dialect& dialect = db_.dialect();
  const bool rebuild = rebuildsIndexes(db_, tableWasEmpty, pending_.size());
  if (rebuild) {
    for (const db::IndexSpec& index : table.indexes) {
      db_.exec("DROP INDEX IF EXISTS temp." + dialect.quoteIdentifier(table.storedIndexName(index)));
    }
  }
  std::sort(pending_.begin(), pending_.end(), earlier);
  const std::unique_ptr<db::BulkInsert> insert = db_.bulkInsert("bookingtmp", columnNames());
  const db::Value null;
  for (const PendingRow& p : pending_) {
    const util::Date date = p.start.date();
    row_[kID] = db::Value(static_cast<long long>(p.id));
    row_[kMeetingDate] = db::Value(date);
    row_[kStartTime] = db::Value(p.start);
    row_[kEndTime] = db::Value(p.end);
    row_[kResource] = *p.resource;
    row_[kAttendee] = p.attendee != nullptr ? *p.attendee : null;
    row_[kMoYr] = p.withMonthAndWeek ? db::Value(date.addDays(1 - date.day())) : null;
    row_[kFOW] = p.withMonthAndWeek ? db::Value(util::WeekdayOnOrBefore(2, date)) : null;
    insert->add(row_);
  }
  const std::int64_t written = insert->finish();
  if (rebuild) {
    for (const db::IndexSpec& index : table.indexes) db_.exec(dialect.createIndex(table, index, true));
  }
  pending_.clear();
  return written;
}

}  // namespace engine
