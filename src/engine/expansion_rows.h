// The rows an expansion produces: gathered in a compact buffer, ordered by time, and then
// either written as the user's scratch rows of bookingtmp or handed to the schedule page.
// Scratch rows go through one bulk insert in time order: the table's date and time indexes
// then grow at their ends instead of being split all over, which makes writing a month of
// rows several times faster.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"
#include "engine/schedule.h"
#include "util/date.h"

namespace db {
class Connection;
}  // namespace db

namespace engine {

// Deletes the rows of `login` (already cut to the column's 30 characters) and `purpose`.
// True when the table is now empty (it held no other rows).
bool clearScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose);

// The columns of a booking that the schedule page shows, read with the booking when an
// expansion's rows go to the page.
struct BookingDetails {
  std::string description;
  std::string contact;
  std::string notes;
  std::string attendees;
  std::string catering;
  std::string loginId;
  std::optional<std::int64_t> color;  // as stored; none when null
  std::int32_t attendance = 0;        // 0 when null
};

// One expanded row. The pointers go to values the expansion keeps alive until its rows
// are written or handed on.
struct ExpandedRow {
  util::DateTime start;
  util::DateTime end;
  std::int64_t id;                  // the booking; -1 for an unavailable period
  const db::Value* resource;        // text: the resource whose schedule shows the row
  const db::Value* attendee;        // text; nullptr: null
  const BookingDetails* details;    // nullptr for an unavailable period or when not read
  bool withMonthAndWeek;            // a booking pass row: MoYr and FOW are set when written
};

// Gathers the rows of an expansion (ID, MeetingDate, StartTime, EndTime, Resource,
// Attendee, MoYr, FOW); times come cut to the minute.
class ExpandedRows {
 public:
  enum class Pass {
    kBookings,   // with MoYr and FOW, and a second row for the resource's block when asked
    kEquipment,  // without MoYr and FOW
  };

  // The resource whose schedule the next rows belong to, and the block that also shows
  // its bookings (nullptr for none). Both are text values.
  void setResource(const db::Value& resource, const db::Value* blockOf);
  // The booking whose occurrences come next: its times of day, whether it ends on the
  // next day, and its columns for the page (nullptr when not read).
  void setBooking(std::int64_t id, util::Time start, util::Time end, int extraDays, const BookingDetails* details);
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
  // The rows kept, ordered by start, then resource (bytes), then booking.
  std::span<const ExpandedRow> sorted();

 private:
  void add(util::Date date, const db::Value* attendee, Pass pass, const db::Value* resource);
  void keep(const ExpandedRow& row);

  std::vector<ExpandedRow> rows_;
  const db::Value* resource_ = nullptr;
  const db::Value* blockOf_ = nullptr;
  const BookingDetails* details_ = nullptr;
  std::int64_t id_ = 0;
  util::Time start_;
  util::Time end_;
  int extraDays_ = 0;
  std::size_t limit_ = 0;
  bool cut_ = false;
};

// Writes `rows` as scratch rows of `login` and `purpose`; returns the number written.
// `tableWasEmpty`: the table holds no rows before these, so its indexes may be built
// afresh from them.
std::int64_t insertScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose,
                               std::span<const ExpandedRow> rows, bool tableWasEmpty);

// Expands the view as TSchedule::Expand does for the schedule page, without writing scratch
// rows: the rows, in order and with their bookings' columns, go to `take` and live only
// during that call. Problems go to Message as with Expand.
void expandForPage(TSchedule& engine, const std::function<void(std::span<const ExpandedRow>)>& take);

}  // namespace engine
