// Saving a booking moved or resized in the grid.
#include "pages/schedule/pending_move.h"

#include "data/equipment.h"
#include "engine/schedule.h"
#include "session/user_session.h"

namespace pages {

namespace {

// The day of `stamp` plus a grid time (a time of day with a count of extra days).
util::DateTime onDayOf(const util::DateTime& stamp, const util::DateTime& gridTime) {
  return util::DateTime(stamp.date().addDays(gridTime.date().dayNumber()), gridTime.time());
}

}  // namespace

std::string ApplyPendingMove(session::TIWUserSession& session, const PendingMove& move, std::int64_t bookingId,
                              std::int64_t editId) {
  engine::TSchedule& engine = *session.Schedule;
  engine::TMeetRec booking = engine.OldMeetRec;
  booking.StartTime = onDayOf(booking.StartTime, move.newStart);
  booking.EndTime = onDayOf(booking.EndTime, move.newEnd);
  booking.Equipment = data::BookingEquipment(*session.DB, bookingId);
  if (move.dayShift != 0) {
    booking.StartDate = booking.StartDate.addDays(move.dayShift);
    booking.StartTime = util::DateTime(booking.StartTime.date().addDays(move.dayShift), booking.StartTime.time());
    booking.EndTime = util::DateTime(booking.EndTime.date().addDays(move.dayShift), booking.EndTime.time());
    if (booking.Freq.str() == "s") booking.EndDate = booking.EndDate.addDays(move.dayShift);
  }
  if (move.newResource) booking.Resource = *move.newResource;

  engine.MeetRec = booking;
  engine.Freq = "s";
  engine.SeriesStart = engine.RangeStart = booking.StartDate;
  engine.SeriesEnd = engine.RangeEnd = booking.EndDate;
  engine.Resource = booking.Resource.str();
  engine.BookStart = booking.StartTime;
  engine.BookEnd = booking.EndTime;
  // The equipment check reads the items to test from ResourceItems.
  engine.ResourceItems = booking.Equipment.str();
  engine.EditID = editId;
  engine.Message.clear();
  if (engine.SaveBooking()) return {};
  return engine.Message.empty() ? std::string("The booking could not be saved.") : engine.Message;
}

}  // namespace pages
