// Login, password and approval-status operations on the session's table objects and the shared logins table.
#include "session/security.h"

#include <optional>

#include "db/error.h"
#include "session/access_rights.h"
#include "session/login_throttle.h"
#include "session/open_table.h"
#include "session/password_hash.h"
#include "session/shared_logins.h"
#include "session/user_session.h"
#include "util/ascii.h"

namespace session {
namespace {

// The Security table ordered by its key, open, with nothing being edited.
db::Table& securityTable(TIWUserSession& session) {
  OpenTable(*session.DB, session.tblSecure);
  session.tblSecure.useIndex("");
  return session.tblSecure;
}

std::string throttleKey(std::string_view loginID) { return "login:" + std::string(loginID); }

void storePassword(db::Table& security, std::string_view password) {
  security.edit();
  security.setField("Password", hashPassword(password));
  security.post();
}

// The Security row a login is checked against.
struct StoredLogin {
  std::string loginID, password, level;
};

void ensureAdministrator(db::Table& security, const std::string& defaultPassword) {
  if (security.findKey({std::string(kAdministratorLogin)})) {
    if (security.field("Level").asText() != "A") {
      security.edit();
      security.setField("Level", "A");
      security.post();
    }
    return;
  }
  security.append();
  security.setField("LoginID", std::string(kAdministratorLogin));
  security.setField("Password", hashPassword(defaultPassword));
  security.setField("Level", "A");
  try {
    security.post();
  } catch (const db::Error& error) {
    // Another session added it between the look-up and the insert.
    security.cancel();
    if (error.kind() != db::ErrorKind::kConstraint) throw;
  }
}

}  // namespace

// Before a login the session has no connection of its own: the logins are read through the
// shared table, and so is the row a login is checked against.
void EnsureAdministrator(TIWUserSession& session) {
  const std::string& defaultPassword = session.Config.DefaultAdminPassword;
  session.logins().withTable([&](db::Table& security) { ensureAdministrator(security, defaultPassword); });
}

std::vector<std::string> LoginIDs(TIWUserSession& session) {
  return session.logins().withTable([](db::Table& security) {
    std::vector<std::string> ids;
    for (security.first(); !security.eof(); security.next()) ids.push_back(security.field("LoginID").asText());
    return ids;
  });
}

LoginResult Login(TIWUserSession& session, const std::string& loginID, std::string_view typed) {
  const std::string& defaultPassword = session.Config.DefaultAdminPassword;
  const std::optional<StoredLogin> stored =
      session.logins().withTable([&](db::Table& security) -> std::optional<StoredLogin> {
        ensureAdministrator(security, defaultPassword);
        if (!security.findKey({loginID})) return std::nullopt;
        return StoredLogin{security.field("LoginID").asText(), security.field("Password").asText(),
                           security.field("Level").asText()};
      });
  if (!stored) return LoginResult::kInvalidLogin;
  // The wait and the hash check take their time outside the shared table's turns.
  LoginThrottle* throttle = session.environment().loginThrottle.get();
  if (throttle != nullptr) throttle->waitBeforeAttempt(throttleKey(loginID));
  const std::string_view trimmed = util::trimBlanks(typed);
  if (!verifyPassword(trimmed, stored->password)) {
    if (throttle != nullptr) throttle->recordFailure(throttleKey(loginID));
    return LoginResult::kInvalidPassword;
  }
  if (!isHashedPassword(stored->password)) {
    // A plain stored password becomes its hashed form once verified, unless it was changed meanwhile.
    session.logins().withTable([&](db::Table& security) {
      if (security.findKey({loginID}) && security.field("Password").asText() == stored->password) {
        storePassword(security, trimmed);
      }
    });
  }
  if (throttle != nullptr) throttle->recordSuccess(throttleKey(loginID));
  session.Config.LoginID = stored->loginID;
  session.Config.AccessLevel = std::string(1, effectiveLevel(stored->level));
  return LoginResult::kLoggedIn;
}

void Logout(TIWUserSession& session) {
  session.Config.AccessLevel.clear();
  session.Config.LoginID.clear();
}

PasswordChangeResult ChangePassword(TIWUserSession& session, std::string_view oldPassword,
                                    std::string_view newPassword, std::string_view newPassword2) {
  if (newPassword != newPassword2) return PasswordChangeResult::kMismatch;
  // Stored without blanks at its ends, as every check trims the typed password: a password
  // stored with them could never be typed so that it matches.
  const std::string_view trimmedNew = util::trimBlanks(newPassword);
  if (trimmedNew.empty()) return PasswordChangeResult::kBlank;
  if (!passwordFits(trimmedNew)) return PasswordChangeResult::kTooLong;
  db::Table& security = securityTable(session);
  const std::string& loginID = session.Config.LoginID;
  if (loginID.empty() || !security.findKey({loginID})) return PasswordChangeResult::kInvalidPassword;
  LoginThrottle* throttle = session.environment().loginThrottle.get();
  if (throttle != nullptr) throttle->waitBeforeAttempt(throttleKey(loginID));
  if (!verifyPassword(util::trimBlanks(oldPassword), security.field("Password").asText())) {
    if (throttle != nullptr) throttle->recordFailure(throttleKey(loginID));
    return PasswordChangeResult::kInvalidPassword;
  }
  storePassword(security, trimmedNew);
  return PasswordChangeResult::kChanged;
}

void EnsureApprovalStatuses(TIWUserSession& session) {
  db::Table& status = session.tblStatus;
  OpenTable(*session.DB, status);
  status.useIndex("");
  if (status.findKey({"Q"}) || status.findKey({"P"})) return;
  const std::pair<const char*, const char*> rows[] = {{"Q", "Requested"}, {"P", "Approved"}};
  for (const auto& [code, description] : rows) {
    status.append();
    status.setField("Status", code);
    status.setField("Description", description);
    status.post();
  }
}

bool CanBookResource(TIWUserSession& session, std::string_view resource) {
  db::Table& resources = session.tblResources;
  OpenTable(*session.DB, resources);
  resources.useIndex("");
  std::string security;
  if (resources.findKey({std::string(resource)})) security = resources.field("Security").asText();
  return levelMayBook(session.Config.AccessLevel, security);
}

bool AdministratorUsesDefaultPassword(TIWUserSession& session) {
  db::Table& security = securityTable(session);
  if (!security.findKey({std::string(kAdministratorLogin)})) return true;
  return verifyPassword(session.Config.DefaultAdminPassword, security.field("Password").asText());
}

}  // namespace session
