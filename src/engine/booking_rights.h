// What a user's level letter allows the engine to do with a booking: book a resource of
// a given security level, and take part in the approval of bookings. Levels, most
// privileged first: "A", "M", "S", "U"; no level counts as "U".
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The letter the rules apply: the first letter of `accessLevel`, 'U' when it is empty.
char effectiveLevel(std::string_view accessLevel);

// Whether a user of `userLevel` may book a resource whose Security is `resourceSecurity`:
// "A" resources by "A" only, "M" by "A" and "M", "S" by "A", "M" and "S"; any other
// value (or none) by everyone.
bool levelMayBook(std::string_view userLevel, std::string_view resourceSecurity);

// True for level "U" or none: such a user's bookings wait for approval while approval
// is required.
bool isPlainUser(std::string_view userLevel);
// True for "A", "M" and "S": the levels whose save with status "P" approves a booking.
bool mayApprove(std::string_view userLevel);
// True for "A" and "S": the levels whose deletion of a requested booking rejects it.
bool mayReject(std::string_view userLevel);

// The status a booking is saved with: "Q" (requested) for a plain user while approval is
// required, otherwise the status chosen.
std::string savedStatus(std::string_view userLevel, bool approvalRequired, std::string_view chosenStatus);

}  // namespace engine
