// The level rules of booking and approval.
#include "engine/booking_rights.h"

namespace engine {

// Letter case counts: "Manager" gives 'M', but "a" gives 'a', which matches none of the rules
// below.
char effectiveLevel(std::string_view accessLevel) { return accessLevel.empty() ? 'U' : accessLevel.front(); }

// The user's side is reduced to one letter, while the resource's value is compared whole. Level
// "M" may book "M" and "S" resources but not "A".
bool levelMayBook(std::string_view userLevel, std::string_view resourceSecurity) {
  const char level = effectiveLevel(userLevel);
  if (resourceSecurity == "A") return level == 'A';
  if (resourceSecurity == "M") return level == 'A' || level == 'M';
  if (resourceSecurity == "S") return level == 'A' || level == 'M' || level == 'S';
  return true;
}

bool isPlainUser(std::string_view userLevel) { return effectiveLevel(userLevel) == 'U'; }

bool mayApprove(std::string_view userLevel) {
  const char level = effectiveLevel(userLevel);
  return level == 'A' || level == 'M' || level == 'S';
}

// Narrower than mayApprove(): level "M" can approve but not reject.
bool mayReject(std::string_view userLevel) {
  const char level = effectiveLevel(userLevel);
  return level == 'A' || level == 'S';
}

std::string savedStatus(std::string_view userLevel, bool approvalRequired, std::string_view chosenStatus) {
  // The chosen status is dropped here: "P" picked by a user with no level is saved as "Q".
  if (approvalRequired && isPlainUser(userLevel)) return "Q";
  return std::string(chosenStatus);
}

}  // namespace engine
