// A booking dragged or resized in the schedule grid, as the schedule page computed it
// from the grid's cells, and the save that carries it out. The recurring-choice page
// applies the same move to an occurrence detached from its series.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/date.h"

namespace session {
class TIWUserSession;
}

namespace pages {

struct PendingMove {
  // Where the item now starts and ends within its day: a time of day plus the whole
  // days past the scheduler day's first date (1 for a slot after midnight).
  util::DateTime newStart;
  util::DateTime newEnd;
  // Days the booking moves by (a drag to another weekday's column); 0 otherwise.
  int dayShift = 0;
  // The resource of the column it was dropped in (views by resource); none otherwise.
  std::optional<std::string> newResource;
};

// Makes the working booking (MeetRec) the loaded one (OldMeetRec) moved as `move` says,
// with the equipment stored for booking `bookingId`, and saves it with SaveBooking as
// booking `editId` (`bookingId` itself, or -1 for an occurrence detached from its series
// that becomes a booking of its own). Returns the engine's Message: empty when saved.
std::string ApplyPendingMove(session::TIWUserSession& session, const PendingMove& move, std::int64_t bookingId,
                             std::int64_t editId);

}  // namespace pages
