// The user's scratch rows of bookingtmp: removing those of a purpose, and writing new
// ones. Rows are gathered in a compact buffer and written in time order through one bulk
// insert: the table's date and time indexes then grow at their ends instead of being
// split all over, which makes writing a month of rows several times faster.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "db/value.h"
#include "engine/schedule.h"
#include "util/date.h"

namespace db {
class BulkInsert;
class Connection;
}  // namespace db

namespace engine {

// Deletes the rows of `login` (already cut to the column's 30 characters) and `purpose`.
// True when the table is now empty (it held no other rows).
bool ClearScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose);

// Rows (ID, MeetingDate, StartTime, EndTime, Resource, UserID, Attendee, Type, MoYr, FOW).
// Times come cut to the minute. The values passed by reference (resources, blocks,
// attendees) must stay alive until finish(), which writes every row.
class ScratchRowWriter {
 public:
  enum class Pass {
    kBookings,   // with MoYr and FOW, and a second row for the resource's block when asked
    kEquipment,  // without MoYr and FOW
  };

  ScratchRowWriter(db::Connection& db, std::string_view login, ExpansionPurpose purpose);
  ~ScratchRowWriter();

  // The resource whose schedule the next rows belong to, and the block that also shows
  // its bookings (nullptr for none). Both are text values.
  void setResource(const db::Value& resource, const db::Value* blockOf);
  // The booking whose occurrences come next: its times of day and whether it ends on the next day.
  void setBooking(std::int64_t id, util::Time start, util::Time end, int extraDays);
  // One occurrence of the booking on `date`, standing for `attendee` (a text value).
  void addOccurrence(util::Date date, const db::Value& attendee, Pass pass);
  // One unavailable period of the resource on `date`; a period that ends before it starts
  // ends on the next day.
  void addUnavailable(util::Date date, util::Time from, util::Time to);
  // Keeps only the `limit` earliest rows (by start time, then resource) of those added from
  // here on, holding no more than that many; 0 keeps every row.
  void setRowLimit(std::size_t limit) { limit_ = limit; }
  // Whether rows were left out at the limit.
  bool cut() const { return cut_; }
  // Writes every row; returns the number of rows written. `tableWasEmpty`: the table
  // holds no rows before these, so its indexes may be built afresh from them.
  std::int64_t finish(bool tableWasEmpty);

 private:
  struct PendingRow {
    util::DateTime start;
    util::DateTime end;
    std::int64_t id;
    const db::Value* resource;
    const db::Value* attendee;  // nullptr: null
    bool withMonthAndWeek;
  };
  void add(util::Date date, const db::Value* attendee, Pass pass, const db::Value* resource);
  void keep(const PendingRow& row);
  // The order rows are written in: by start, then by resource.
  static bool earlier(const PendingRow& a, const PendingRow& b);

  db::Connection& db_;
  std::vector<db::Value> row_;
  std::vector<PendingRow> pending_;
  const db::Value* resource_ = nullptr;
  const db::Value* blockOf_ = nullptr;
  std::int64_t id_ = 0;
  util::Time start_;
  util::Time end_;
  int extraDays_ = 0;
  std::size_t limit_ = 0;
  bool cut_ = false;
};

}  // namespace engine
