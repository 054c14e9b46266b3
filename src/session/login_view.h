// What a login sees when a program acts for it with an API token (a calendar feed, the JSON
// interface): a session signed in without a password, its level read from Security at every
// request, and the schedule's own rules for which resources and bookings that level may see.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/api_tokens.h"
#include "session/session_environment.h"

namespace session {

class TIWUserSession;

struct LoginView {
  std::unique_ptr<TIWUserSession> session;  // LoginID and AccessLevel set
  data::ApiTokenIdentity token;
};

// A session for the login of API token `tokenText`, with LoginID and AccessLevel set from its
// Security row as it is now (the first letter of Level, "U" when empty). None for a malformed,
// unknown or revoked token, or one whose login no longer exists. Throws db::Error when the
// database cannot be reached.
std::optional<LoginView> openTokenView(const SessionEnvironment& environment, std::string_view tokenText);

// The resources (and, while blocks are enabled, the blocks) the schedule lists for every
// category today, without those
// RestrictResourceViewing hides from the current level. Sorted as the schedule sorts them.
std::vector<std::string> viewableResources(TIWUserSession& session);

// The names whose bookings the schedule shows for `resources`: each resource and the blocks
// listing it, each name once, sorted.
std::vector<std::string> scheduleTerms(TIWUserSession& session, const std::vector<std::string>& resources);

// Whether the current login may look at a booking made by `bookingLoginId`: false for
// another user's booking while RestrictViewing is on and the level is not "A".
bool mayViewBooking(TIWUserSession& session, std::string_view bookingLoginId);

}  // namespace session
