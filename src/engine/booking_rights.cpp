// The level rules of booking and approval.
#include "engine/booking_rights.h"

namespace engine {

char EffectiveLevel(std::string_view accessLevel) { return accessLevel.empty() ? 'U' : accessLevel.front(); }

bool LevelMayBook(std::string_view userLevel, std::string_view resourceSecurity) {
  const char level = EffectiveLevel(userLevel);
  if (resourceSecurity == "A") return level == 'A';
  if (resourceSecurity == "M") return level == 'A' || level == 'M';
  if (resourceSecurity == "S") return level == 'A' || level == 'M' || level == 'S';
  return true;
}

bool IsPlainUser(std::string_view userLevel) { return EffectiveLevel(userLevel) == 'U'; }

bool MayApprove(std::string_view userLevel) {
  const char level = EffectiveLevel(userLevel);
  return level == 'A' || level == 'M' || level == 'S';
}

bool MayReject(std::string_view userLevel) {
  const char level = EffectiveLevel(userLevel);
  return level == 'A' || level == 'S';
}

std::string SavedStatus(std::string_view userLevel, bool approvalRequired, std::string_view chosenStatus) {
  if (approvalRequired && IsPlainUser(userLevel)) return "Q";
  return std::string(chosenStatus);
}

}  // namespace engine
