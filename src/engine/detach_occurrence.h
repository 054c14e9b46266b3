// Acting on one occurrence of a recurring booking, or on the whole series: cancelling an
// occurrence (and dropping the booking when none is left), replacing it with a booking of
// its own, and deleting a series with its cancelled dates. Each is one transaction under
// the write lock, so an occurrence is never cancelled without its replacement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "util/date.h"

namespace engine {

class TSchedule;

// The occurrence on `date` of recurring booking `bookingId`.
struct DetachedOccurrence {
  std::int64_t bookingId = 0;
  util::Date date;
};

// True when `date` is an occurrence of booking `bookingId` as stored now that no row of
// Recur cancels (for a weekly code with days, of any of its weekdays).
bool isLiveOccurrence(TSchedule& engine, const DetachedOccurrence& occurrence);

// Cancels the occurrence and, when `replace` is given, runs it in the same transaction;
// `replace` answers the refusal text of its save ("" when it saved). In order:
// 1. when the occurrence is no longer live: Message = "This appointment no longer
//    exists.", false, nothing changed;
// 2. a Recur row (booking, date);
// 3. `replace`, while the booking and its equipment rows are still stored; a refusal is
//    put in Message, everything is rolled back and false returned;
// 4. when no occurrence of the booking is left: its Recur rows, its equipment rows and
//    the booking itself are deleted.
// True when committed. Database errors are thrown after the rollback.
bool detachOccurrence(TSchedule& engine, const DetachedOccurrence& occurrence,
                      const std::function<std::string()>& replace = {});

// Deletes a recurring booking (loaded in OldMeetRec) as a whole: its cancelled dates, then
// DeleteBooking, in one transaction. False when the booking was no longer there.
bool deleteSeries(TSchedule& engine, std::int64_t bookingId);

}  // namespace engine
