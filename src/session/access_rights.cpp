// The rights-by-level rules.
#include "session/access_rights.h"

#include "config/config.h"
#include "engine/booking_rights.h"
#include "session/security.h"
#include "session/user_session.h"
#include "util/translate.h"

namespace session {
namespace {

// Decides what the logged-in user may do from the effective level letter and the settings
// switches. Each rule returns nullopt on its allowed path and otherwise goes through this helper,
// whose result always holds a value, so callers can test the optional itself. The rules are
// independent: those about other users' bookings do not repeat the general edit and delete checks.
std::optional<std::string> refusal(std::string_view text) { return util::TranslateText(text); }

char levelOf(const config::TConfig& config) { return engine::effectiveLevel(config.AccessLevel); }

// "M" ranks above "S" but is not let through here, whatever AllowSuperuserEdits says.
bool mayTouchOthers(const config::TConfig& config) {
  const char level = levelOf(config);
  return level == 'A' || (level == 'S' && config.AllowSuperuserEdits);
}

}  // namespace

// An exact comparison, so "Anna" and "anna" count as two users.
bool isOthersBooking(const config::TConfig& config, std::string_view bookingLoginID) {
  return bookingLoginID != config.LoginID;
}

std::optional<std::string> configurationPageRefusal(const config::TConfig& config) {
  if (levelOf(config) == 'A') return std::nullopt;
  return refusal("You lack security rights to view this.");
}

std::optional<std::string> dataPagesRefusal(const config::TConfig& config) {
  const char level = levelOf(config);
  if (level == 'A' || (level == 'S' && config.SuperuserDataAccess)) return std::nullopt;
  return refusal("You lack security rights to manage data.");
}

// AllowUserEdits matters to level "U" alone. A "U" user who passes here is still refused another
// user's booking by editOthersBookingRefusal.
std::optional<std::string> editBookingRefusal(const config::TConfig& config) {
  if (levelOf(config) != 'U' || config.AllowUserEdits) return std::nullopt;
  return refusal("You do not have permission to edit bookings.");
}

std::optional<std::string> deleteBookingRefusal(const config::TConfig& config) {
  if (levelOf(config) != 'U' || config.AllowUserDeletes) return std::nullopt;
  return refusal("You do not have permission to delete bookings.");
}

std::optional<std::string> editOthersBookingRefusal(const config::TConfig& config, std::string_view bookingLoginID) {
  if (!isOthersBooking(config, bookingLoginID) || mayTouchOthers(config)) return std::nullopt;
  return refusal("Only the booker of a resource may edit that booking.");
}

std::optional<std::string> deleteOthersBookingRefusal(const config::TConfig& config, std::string_view bookingLoginID) {
  if (!isOthersBooking(config, bookingLoginID) || mayTouchOthers(config)) return std::nullopt;
  return refusal("Only the resource booker may delete that booking.");
}

// Unlike the edit and delete rules, this one ignores AllowSuperuserEdits: with RestrictViewing on,
// an "S" user is refused another's booking.
std::optional<std::string> viewOthersBookingRefusal(const config::TConfig& config, std::string_view bookingLoginID) {
  if (!config.RestrictViewing || !isOthersBooking(config, bookingLoginID) || levelOf(config) == 'A') {
    return std::nullopt;
  }
  return refusal("Only the booker of a resource may view that booking.");
}

std::optional<std::string> viewResourceRefusal(TIWUserSession& session, std::string_view resource) {
  // CanBookResource is asked only while the restriction is on.
  if (!session.Config.RestrictResourceViewing || CanBookResource(session, resource)) return std::nullopt;
  return refusal("You do not have permission to view this resource.");
}

std::string_view levelName(std::string_view accessLevel) {
  // Switches on the effective level, as the rules do, so the name shown agrees with the rights
  // applied.
  switch (engine::effectiveLevel(accessLevel)) {
    case 'A': return "Administrator";
    case 'M': return "Manager";
    case 'S': return "Superuser";
    default: return "User";
  }
}

}  // namespace session
