// The checks a booking must pass before it is written, in the order the user meets
// their messages.
#pragma once

#include <optional>
#include <string>

namespace engine {

class TSchedule;

// The most attendees one booking may list. Every save tests each attendee against the
// bookings of the same time; a list far past any meeting room only holds up other users.
inline constexpr int kMaxAttendees = 500;

// The checks that need no write lock, in the order the user meets their messages: a
// resource is chosen and exists, the contact, the dates and times, the attendee count and
// the logged-in level. The refusal, translated; nullopt when the booking may go on to
// conflictRefusal. Reads the database, writes nothing.
std::optional<std::string> refusalBeforeLock(TSchedule& engine);

// The checks against other bookings, to be run under the write lock so that two saves
// cannot both pass: the resource still exists, equipment, availability, resource
// conflicts, capacity and attendee conflicts, in this order. Sets ConflictDetail for
// conflict and capacity refusals and CapacityRefused for the latter. Throws
// std::invalid_argument for a recurrence code that cannot be stepped.
std::optional<std::string> conflictRefusal(TSchedule& engine);

}  // namespace engine
