// Login, password and approval-status operations on the session's table objects.
#include "session/security.h"

#include "db/error.h"
#include "session/access_rights.h"
#include "session/login_throttle.h"
#include "session/open_table.h"
#include "session/password_hash.h"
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

// Checks `typed` against the Security row the table stands on, upgrading a plain stored
// password to its hashed form once it has been verified.
bool checkStoredPassword(db::Table& security, std::string_view typed) {
  const std::string stored = security.field("Password").asText();
  if (!verifyPassword(typed, stored)) return false;
  if (!isHashedPassword(stored)) storePassword(security, typed);
  return true;
}

}  // namespace

void EnsureAdministrator(TIWUserSession& session) {
  db::Table& security = securityTable(session);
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
  security.setField("Password", hashPassword(session.Config.DefaultAdminPassword));
  security.setField("Level", "A");
  try {
    security.post();
  } catch (const db::Error& error) {
    // Another session added it between the look-up and the insert.
    security.cancel();
    if (error.kind() != db::ErrorKind::kConstraint) throw;
  }
}

std::vector<std::string> LoginIDs(TIWUserSession& session) {
  db::Table& security = securityTable(session);
  std::vector<std::string> ids;
  for (security.first(); !security.eof(); security.next()) ids.push_back(security.field("LoginID").asText());
  return ids;
}

LoginResult Login(TIWUserSession& session, const std::string& loginID, std::string_view typed) {
  EnsureAdministrator(session);
  db::Table& security = securityTable(session);
  if (!security.findKey({loginID})) return LoginResult::kInvalidLogin;
  LoginThrottle* throttle = session.environment().loginThrottle.get();
  if (throttle != nullptr) throttle->waitBeforeAttempt(throttleKey(loginID));
  if (!checkStoredPassword(security, util::trimBlanks(typed))) {
    if (throttle != nullptr) throttle->recordFailure(throttleKey(loginID));
    return LoginResult::kInvalidPassword;
  }
  if (throttle != nullptr) throttle->recordSuccess(throttleKey(loginID));
  const std::string level = security.field("Level").asText();
  session.Config.LoginID = security.field("LoginID").asText();
  session.Config.AccessLevel = std::string(1, effectiveLevel(level));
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
