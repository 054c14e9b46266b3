// A login's view for programs.
#include "session/login_view.h"

#include <algorithm>
#include <optional>

#include "data/blocks.h"
#include "data/resource_list.h"
#include "engine/booking_rights.h"
#include "session/access_rights.h"
#include "session/shared_logins.h"
#include "session/user_session.h"
#include "util/clock.h"
#include "util/translate.h"

namespace session {

// Turns an API token into a signed-in session and answers what that session's login may see.
// openTokenView comes first: it checks the token, reads the login's level and fills in Config, on
// which the other functions base their answers. viewableResources lists what the login may look
// at, and scheduleTerms widens such a list by the blocks around each resource. mayViewBooking
// decides for a single booking by its owner.
std::optional<LoginView> openTokenView(const SessionEnvironment& environment, std::string_view tokenText) {
  // Checked before the session is built, so malformed text costs neither a session nor a database
  // query.
  if (!data::looksLikeApiToken(tokenText)) return std::nullopt;
  auto session = std::make_unique<TIWUserSession>(environment);
  std::optional<data::ApiTokenIdentity> token = data::authenticateApiToken(*session->DB, tokenText, session->clock());
  if (!token) return std::nullopt;
  const std::optional<std::string> level =
      session->logins().withTable([&](db::Table& security) -> std::optional<std::string> {
        // A token can outlive its login; without this row there is no level to act with, so the
        // token is refused.
        if (!security.findKey({token->loginId})) return std::nullopt;
        return security.field("Level").asText();
      });
  if (!level) return std::nullopt;
  session->Config.LoginID = token->loginId;
  session->Config.AccessLevel = std::string(1, engine::effectiveLevel(*level));
  return LoginView{std::move(session), std::move(*token)};
}

std::vector<std::string> viewableResources(TIWUserSession& session) {
  data::ResourceListRequest request;
  request.date = session.clock().today();
  request.withBlocks = session.Config.EnableBlocks;
  request.category = util::TranslateText("All");
  std::vector<std::string> resources = data::ResourceList(*session.DB, session.Config, request);
  // The refusal function returns a value when viewing is denied, so entries with a value are the
  // ones removed.
  std::erase_if(resources,
                [&](const std::string& resource) { return viewResourceRefusal(session, resource).has_value(); });
  return resources;
}

std::vector<std::string> scheduleTerms(TIWUserSession& session, const std::vector<std::string>& resources) {
  const data::BlockFile blocks = data::BlockFile::load(session.Config);
  std::vector<std::string> terms;
  for (const std::string& resource : resources) {
    for (std::string& term : blocks.resourceTerms(resource, false)) terms.push_back(std::move(term));
  }
  std::sort(terms.begin(), terms.end());
  // std::unique drops only neighbouring duplicates, so the sort must come first. Two resources in
  // the same block would otherwise leave its name in twice.
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  return terms;
}

bool mayViewBooking(TIWUserSession& session, std::string_view bookingLoginId) {
  return !viewOthersBookingRefusal(session.Config, bookingLoginId).has_value();
}

}  // namespace session
