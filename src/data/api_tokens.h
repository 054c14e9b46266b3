// Tokens that programs sign in with: created for a login, shown once, kept only as their
// SHA-256, and revoked by id, by name or by the token itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"

namespace db {
class Connection;
}
namespace util {
class Clock;
}

namespace data {

// The most characters a token's name holds.
inline constexpr std::size_t kMaxApiTokenName = 50;

// A stored token as lists show it: never its text nor its hash.
struct ApiToken {
  std::int64_t id = 0;
  std::string loginId;
  std::string name;
  util::DateTime created;
  std::optional<util::DateTime> lastUsed;  // none until the first request with it
};

// What createApiToken answers: the token's text (to be shown once, then never again)
// with its row, or a refusal a user can read.
struct ApiTokenCreation {
  std::string text;  // "qvt_" and 64 lower-case hex digits; empty when refused
  ApiToken token;
  std::string refusal;  // empty on success

  bool created() const { return refusal.empty(); }
};

// Creates a token named `name` (blanks around it dropped) for `login`, with 256 random bits
// from the system's secure source, and stores its SHA-256. Refuses an unknown login, an
// empty name, a name longer than kMaxApiTokenName characters, and a name the login already
// gave to another token. Runs in its own write transaction. Throws db::Error for database
// failures and std::runtime_error when the random source fails.
ApiTokenCreation createApiToken(db::Connection& db, std::string_view login, std::string_view name,
                                const util::Clock& clock);

// The tokens of one login, or of every login, ordered by login and name.
std::vector<ApiToken> listApiTokens(db::Connection& db, std::string_view login);
std::vector<ApiToken> listAllApiTokens(db::Connection& db);

// Revokes one token; answers the token revoked, or none when there was no such token.
// A revoked token authenticates no more, from the next request on.
std::optional<ApiToken> revokeApiToken(db::Connection& db, std::int64_t id);
std::optional<ApiToken> revokeApiTokenByName(db::Connection& db, std::string_view login, std::string_view name);
std::optional<ApiToken> revokeApiTokenByText(db::Connection& db, std::string_view text);

// Who a request's token acts for. The caller reads the login's level afresh each time.
struct ApiTokenIdentity {
  std::int64_t tokenId = 0;
  std::string tokenName;
  std::string loginId;
};

// The identity of a token whose text is `text`, when such a token is stored and its login
// still exists; none otherwise (a malformed text included). Records the time of use, at
// most once a minute per token so that busy programs do not write at every request.
// Throws db::Error for database failures.
std::optional<ApiTokenIdentity> authenticateApiToken(db::Connection& db, std::string_view text,
                                                     const util::Clock& clock);

// Whether `text` has the form of a token ("qvt_" and 64 lower-case hex digits): a cheap
// check before any database work, and how the command line tells a token from a name.
bool looksLikeApiToken(std::string_view text);

}  // namespace data
