// Scratch rows: delete by user and purpose, bulk insert through one reused row buffer.
#include "engine/expansion_rows.h"

#include "db/bulk_insert.h"
#include "db/connection.h"
#include "util/calendar.h"

namespace engine {
namespace {

enum Column { kID, kMeetingDate, kStartTime, kEndTime, kResource, kUserID, kAttendee, kType, kMoYr, kFOW, kColumns };

const std::vector<std::string>& columnNames() {
  static const std::vector<std::string> kNames = {"ID",     "MeetingDate", "StartTime", "EndTime", "Resource",
                                                  "UserID", "Attendee",    "Type",      "MoYr",    "FOW"};
  return kNames;
}

}  // namespace

void ClearScratchRows(db::Connection& db, std::string_view login, ExpansionPurpose purpose) {
  db.execute("DELETE FROM bookingtmp WHERE UserID=? AND Type=?",
             {db::Value(login), db::Value(static_cast<int>(purpose))});
}

ScratchRowWriter::ScratchRowWriter(db::Connection& db, std::string_view login, ExpansionPurpose purpose)
    : insert_(db.bulkInsert("bookingtmp", columnNames())), row_(kColumns) {
  row_[kUserID] = db::Value(login);
  row_[kType] = db::Value(static_cast<int>(purpose));
}

ScratchRowWriter::~ScratchRowWriter() = default;

void ScratchRowWriter::setResource(std::string_view resource, std::string_view blockOf) {
  resource_ = db::Value(resource);
  blockOf_ = db::Value(blockOf);
  hasBlock_ = !blockOf.empty();
}

void ScratchRowWriter::setBooking(std::int64_t id, util::Time start, util::Time end, int extraDays) {
  row_[kID] = db::Value(static_cast<long long>(id));
  start_ = start;
  end_ = end;
  extraDays_ = extraDays;
}

void ScratchRowWriter::addOccurrence(util::Date date, const db::Value& attendee, Pass pass) {
  row_[kMeetingDate] = db::Value(date);
  row_[kStartTime] = db::Value(util::DateTime(date, start_));
  row_[kEndTime] = db::Value(util::DateTime(date.addDays(extraDays_), end_));
  row_[kResource] = resource_;
  row_[kAttendee] = attendee;
  if (pass == Pass::kBookings) {
    row_[kMoYr] = db::Value(date.addDays(1 - date.day()));
    row_[kFOW] = db::Value(util::WeekdayOnOrBefore(2, date));
  } else {
    row_[kMoYr] = db::Value();
    row_[kFOW] = db::Value();
  }
  add();
  if (pass == Pass::kBookings && hasBlock_) {
    row_[kResource] = blockOf_;
    add();
  }
}

void ScratchRowWriter::addUnavailable(util::Date date, util::Time from, util::Time to) {
  row_[kID] = db::Value(-1);
  row_[kMeetingDate] = db::Value(date);
  row_[kStartTime] = db::Value(util::DateTime(date, from));
  row_[kEndTime] = db::Value(util::DateTime(to < from ? date.addDays(1) : date, to));
  row_[kResource] = resource_;
  row_[kAttendee] = db::Value();
  row_[kMoYr] = db::Value();
  row_[kFOW] = db::Value();
  add();
}

void ScratchRowWriter::add() { insert_->add(row_); }

std::int64_t ScratchRowWriter::finish() { return insert_->finish(); }

}  // namespace engine
