// The user's scratch rows of bookingtmp: removing those of a purpose, and writing new
// ones through one bulk insert with a single row buffer reused for every row.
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
void ClearScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose);

// Writes rows (ID, MeetingDate, StartTime, EndTime, Resource, UserID, Attendee, Type,
// MoYr, FOW). Times are given cut to the minute. Rows may be held back until finish().
class ScratchRowWriter {
 public:
  enum class Pass {
    kBookings,   // with MoYr and FOW, and a second row for the resource's block when asked
    kEquipment,  // without MoYr and FOW
  };

  ScratchRowWriter(db::Connection& db, std::string_view login, ExpansionPurpose purpose);
  ~ScratchRowWriter();

  // The resource whose schedule the next rows belong to, and the block that also shows
  // its bookings (empty for none).
  void setResource(std::string_view resource, std::string_view blockOf);
  // The booking whose occurrences come next: its times of day and whether it ends on the next day.
  void setBooking(std::int64_t id, util::Time start, util::Time end, int extraDays);
  // One occurrence of the booking on `date`, standing for `attendee` (a text value).
  void addOccurrence(util::Date date, const db::Value& attendee, Pass pass);
  // One unavailable period of the resource on `date`; a period that ends before it starts
  // ends on the next day.
  void addUnavailable(util::Date date, util::Time from, util::Time to);
  // Writes every row held back; returns the number of rows written.
  std::int64_t finish();

 private:
  void add();

  std::unique_ptr<db::BulkInsert> insert_;
  std::vector<db::Value> row_;
  db::Value resource_;
  db::Value blockOf_;
  bool hasBlock_ = false;
  util::Time start_;
  util::Time end_;
  int extraDays_ = 0;
};

}  // namespace engine
