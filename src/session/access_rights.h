// The rights of the level letters: the one place every page and the engine ask what the
// logged-in user may do. Levels, most privileged first: "A" administrator, "M", "S"
// superuser, "U" user; no level counts as "U".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace config {
class TConfig;
}

namespace session {

class TIWUserSession;

// The level letter itself and which resources a level may book are engine rules
// (engine/booking_rights.h); the rules below add the settings and the refusal texts.

// Each rule below answers nullopt when the current user (LoginID and AccessLevel of
// `config`) may act, else the refusal to show, passed through TranslateText.

// The configuration page: level "A" only.
std::optional<std::string> configurationPageRefusal(const config::TConfig& config);
// The data manager and the record pages: "A", or "S" while SuperuserDataAccess is on.
std::optional<std::string> dataPagesRefusal(const config::TConfig& config);
// Editing bookings at all: a "U" user (or none) needs AllowUserEdits.
std::optional<std::string> editBookingRefusal(const config::TConfig& config);
// Deleting bookings at all: a "U" user (or none) needs AllowUserDeletes.
std::optional<std::string> deleteBookingRefusal(const config::TConfig& config);
// Editing or deleting a booking made by `bookingLoginID`: free for one's own bookings;
// another user's needs "A", or "S" while AllowSuperuserEdits is on.
std::optional<std::string> editOthersBookingRefusal(const config::TConfig& config, std::string_view bookingLoginID);
std::optional<std::string> deleteOthersBookingRefusal(const config::TConfig& config, std::string_view bookingLoginID);
// Viewing another user's booking: always, unless RestrictViewing is on; then "A" only.
std::optional<std::string> viewOthersBookingRefusal(const config::TConfig& config, std::string_view bookingLoginID);
// Viewing a booking of `resource`: always, unless RestrictResourceViewing is on; then only
// when the user may book that resource (CanBookResource).
std::optional<std::string> viewResourceRefusal(TIWUserSession& session, std::string_view resource);

// Whether a booking of `bookingLoginID` is another user's: its LoginID differs from the
// current login ID (compared exactly).
bool isOthersBooking(const config::TConfig& config, std::string_view bookingLoginID);

// What a level letter means, for people: "Administrator", "Manager", "Superuser", "User"
// ("User" also for an empty or unknown level, which every rule treats as "U"). Untranslated.
std::string_view levelName(std::string_view accessLevel);

}  // namespace session
