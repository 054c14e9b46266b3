// When two bookings hold a resource at the same moment. Each occurrence holds its
// resource for a span of time measured from the midnight that starts its date (a span
// may run past the next midnight), so two bookings meet when an occurrence of one and
// an occurrence of the other, on the same date or on neighbouring dates, overlap
// strictly. Pure: occurrence dates and cancelled dates come in as sorted lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/occurrences.h"
#include "engine/recurrence.h"
#include "util/date.h"

namespace engine {

// The hold of one occurrence, in milliseconds after the midnight of its date.
struct OccurrenceSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;  // up to one day more than start; equal to start for an empty span
};

// The span of an occurrence from its times of day: an end earlier than the start lies
// on the next day.
OccurrenceSpan occurrenceSpanOf(util::Time start, util::Time end);

// The date offsets at which an occurrence of a stored booking (span `stored`) overlaps
// an occurrence of the booking being saved (span `saved`): offset d means the saved
// occurrence lies d days after the stored one. Only -1, 0 and 1 can overlap.
struct OverlapOffsets {
  bool dayBefore = false;  // d = -1
  bool sameDay = false;    // d = 0
  bool dayAfter = false;   // d = 1
  bool any() const { return dayBefore || sameDay || dayAfter; }
  bool allows(std::int32_t offset) const {
    return (offset == -1 && dayBefore) || (offset == 0 && sameDay) || (offset == 1 && dayAfter);
  }
};
// Touching spans (one ends when the other starts) do not overlap.
OverlapOffsets overlapOffsetsOf(OccurrenceSpan stored, OccurrenceSpan saved);

// The occurrence dates of a booking, ascending, cancelled ones left out: the start date
// alone for a one-time booking ("s"); for every other code the dates from `seriesStart`
// to `seriesEnd` (for a weekly code with days, every weekday's series, including days
// before `seriesStart` in its week). Throws std::invalid_argument for a code that
// cannot be stepped ("w-42").
std::vector<util::Date> bookingOccurrences(std::string_view freq, util::Date seriesStart, util::Date seriesEnd,
                                           CancelledDates cancelled);

// The earliest occurrence date c of the stored booking (`rule` over `window`, cancelled
// dates left out) for which some date of `saved` (ascending) lies at an offset that
// `offsets` allows; nullopt when there is none. Walks both date streams together, jumping
// the stored series forward to the next saved date instead of stepping through the gap.
std::optional<util::Date> firstMeetingOccurrence(const Recurrence& rule, const SeriesWindow& window,
                                                 CancelledDates cancelled, std::span<const util::Date> saved,
                                                 OverlapOffsets offsets);

}  // namespace engine
