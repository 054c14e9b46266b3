// DeleteBooking: the notices, the rows and the audit row of a deletion in one
// transaction, then the freed time offered to the waiting list.
#include <cmath>

#include "config/config.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "engine/audit.h"
#include "engine/notices.h"
#include "engine/schedule.h"

namespace engine {
namespace {

// `hours` as whole hours plus whole minutes (rounded, so 0.7 h is 42 minutes, not 41).
std::int64_t minutesOf(double hours) {
  const double whole = std::floor(hours);
  return static_cast<std::int64_t>(whole) * 60 + std::lround((hours - whole) * 60);
}

}  // namespace

bool TSchedule::DeleteBooking(std::int64_t bookingId) {
  Message.clear();
  {
    db::Transaction transaction(db_, db::Transaction::Kind::kWrite);
    composeDeleteNotices(*this);
    const std::int64_t removed = db_.execute("DELETE FROM Bookings WHERE ID=?", {db::Value(bookingId)});
    db_.execute("DELETE FROM EquipmentBookings WHERE BookingID=?", {db::Value(bookingId)});
    if (removed == 0) {
      // Deleted meanwhile by another session: nothing to announce, record or offer.
      transaction.rollback();
      return false;
    }
    WriteAudit(AuditAction::kDeleted);
    transaction.commit();
  }

  // The freed time, offered to the waiting list; the request leaves the list only
  // together with its booking.
  const TMeetRec freed = OldMeetRec;
  db::Transaction transaction(db_, db::Transaction::Kind::kWrite);
  const std::optional<TMeetRec> request = FindWaitingRequest(freed);
  if (!request) return true;
  MeetRec = TMeetRec();
  MeetRec.StartDate = freed.StartDate;
  MeetRec.StartTime = freed.StartTime;
  MeetRec.EndTime = freed.StartTime.addMinutes(minutesOf(request->TimeLength));
  // A one-time booking ends on the date its occurrence ends.
  MeetRec.EndDate = MeetRec.EndTime.date();
  MeetRec.Resource = freed.Resource;
  MeetRec.Topic = request->Topic;
  MeetRec.Contact = request->Contact;
  MeetRec.Freq = "s";
  MeetRec.LoginID = config_.LoginID;
  Freq = "s";
  SeriesStart = SeriesEnd = RangeStart = RangeEnd = freed.StartDate;
  Resource = freed.Resource;
  BookStart = MeetRec.StartTime;
  BookEnd = MeetRec.EndTime;
  ResourceItems.clear();
  // A new booking: it replaces nothing, so nothing of the deleted one is left out of its tests.
  EditID = -1;
  config_.BookingAction = "N";
  if (SaveBooking()) {
    RemoveWaitingRequest(*request);
    transaction.commit();
  }
  return true;
}

void TSchedule::DeleteCancelledOccurrences(std::int64_t bookingId) {
  db_.execute("DELETE FROM Recur WHERE ID=?", {db::Value(bookingId)});
}

}  // namespace engine
