// Login, password and approval-status operations on the session's table objects and the shared logins table.
#include "session/security.h"

#include <algorithm>
#include <optional>

#include "db/error.h"
#include "engine/booking_rights.h"
#include "session/login_throttle.h"
#include "session/open_table.h"
#include "session/password_hash.h"
#include "session/shared_logins.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/translate.h"

namespace session {
namespace {

// The Security table ordered by its key, open, with nothing being edited.
db::Table& securityTable(TIWUserSession& session) {
  OpenTable(*session.DB, session.tblSecure);
  session.tblSecure.useIndex("");
  return session.tblSecure;
}

// Whole seconds still to wait, rounded up so that "in 0 seconds" is never said.
std::chrono::seconds wholeSeconds(std::chrono::milliseconds wait) {
  return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(wait));
}

void storePassword(db::Table& security, std::string_view password) {
  security.edit();
  security.setField("Password", hashPassword(password));
  security.post();
}

// The Security row a login is checked against.
struct StoredLogin {
  std::string loginID, password, level;
};

// The built-in Administrator exists, with level "A" and a password (the default when it has none).
void ensureAdministratorRow(db::Table& security, const std::string& defaultPassword) {
  if (security.findKey({std::string(kAdministratorLogin)})) {
    const bool levelWrong = security.field("Level").asText() != "A";
    const bool noPassword = security.field("Password").asText().empty();
    if (levelWrong || noPassword) {
      security.edit();
      if (levelWrong) security.setField("Level", "A");
      if (noPassword) security.setField("Password", hashPassword(defaultPassword));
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
void ensureAdministrator(TIWUserSession& session) {
  const std::string& defaultPassword = session.Config.DefaultAdminPassword;
  session.logins().withTable([&](db::Table& security) { ensureAdministratorRow(security, defaultPassword); });
}

std::vector<std::string> loginIDs(TIWUserSession& session) {
  return session.logins().withTable([](db::Table& security) {
    std::vector<std::string> ids;
    for (security.first(); !security.eof(); security.next()) ids.push_back(security.field("LoginID").asText());
    return ids;
  });
}

LoginOutcome Login(TIWUserSession& session, const std::string& loginID, std::string_view typed,
                   std::string_view clientAddress) {
  const std::string& defaultPassword = session.Config.DefaultAdminPassword;
  const std::optional<StoredLogin> stored =
      session.logins().withTable([&](db::Table& security) -> std::optional<StoredLogin> {
        ensureAdministratorRow(security, defaultPassword);
        if (!security.findKey({loginID})) return std::nullopt;
        return StoredLogin{security.field("LoginID").asText(), security.field("Password").asText(),
                           security.field("Level").asText()};
      });
  // An unknown login ID counts against the address only, so made-up IDs leave nothing behind.
  const LoginThrottle::Attempt attempt{stored ? loginID : std::string(), std::string(clientAddress)};
  LoginThrottle* throttle = session.environment().loginThrottle.get();
  if (throttle != nullptr) {
    const std::chrono::milliseconds wait = throttle->admit(attempt);
    if (wait.count() > 0) return {LoginResult::kTooManyAttempts, wholeSeconds(wait)};
  }
  if (!stored) return {LoginResult::kInvalidLogin};
  if (stored->password.empty()) return {LoginResult::kNoPassword};
  // The hash check takes its time outside the shared table's turns.
  const std::string_view password = util::trimBlanks(typed);
  if (!verifyPassword(password, stored->password)) return {LoginResult::kInvalidPassword};
  if (!isHashedPassword(stored->password)) {
    // A plain stored password becomes its hashed form once verified, unless it was changed meanwhile.
    session.logins().withTable([&](db::Table& security) {
      if (security.findKey({loginID}) && security.field("Password").asText() == stored->password) {
        storePassword(security, password);
      }
    });
  }
  if (password.empty()) return {LoginResult::kNoPassword};
  if (throttle != nullptr) throttle->succeeded(attempt);
  session.Config.LoginID = stored->loginID;
  session.Config.AccessLevel = std::string(1, engine::effectiveLevel(stored->level));
  // The password typed has just matched the stored one, so comparing it with the setting
  // tells without hashing the setting again.
  session.defaultPasswordInUse =
      session.Config.LoginID == kAdministratorLogin && password == session.Config.DefaultAdminPassword;
  return {LoginResult::kLoggedIn};
}

void Logout(TIWUserSession& session) {
  session.Config.AccessLevel.clear();
  session.Config.LoginID.clear();
  session.defaultPasswordInUse = false;
}

PasswordChangeOutcome changePassword(TIWUserSession& session, std::string_view oldPassword,
                                     std::string_view newPassword, std::string_view newPassword2,
                                     std::string_view clientAddress) {
  if (newPassword != newPassword2) return {PasswordChangeResult::kMismatch};
  // Stored without blanks at its ends, as every check trims the typed password: a password
  // stored with them could never be typed so that it matches.
  const std::string_view trimmedNew = util::trimBlanks(newPassword);
  if (trimmedNew.empty()) return {PasswordChangeResult::kBlank};
  if (!passwordLongEnough(trimmedNew, session.Config.MinPasswordLength)) return {PasswordChangeResult::kTooShort};
  if (!passwordFits(trimmedNew)) return {PasswordChangeResult::kTooLong};
  db::Table& security = securityTable(session);
  const std::string& loginID = session.Config.LoginID;
  if (loginID.empty() || !security.findKey({loginID})) return {PasswordChangeResult::kInvalidPassword};
  const LoginThrottle::Attempt attempt{loginID, std::string(clientAddress)};
  LoginThrottle* throttle = session.environment().loginThrottle.get();
  if (throttle != nullptr) {
    const std::chrono::milliseconds wait = throttle->admit(attempt);
    if (wait.count() > 0) return {PasswordChangeResult::kTooManyAttempts, wholeSeconds(wait)};
  }
  if (!verifyPassword(util::trimBlanks(oldPassword), security.field("Password").asText())) {
    return {PasswordChangeResult::kInvalidPassword};
  }
  if (throttle != nullptr) throttle->succeeded(attempt);
  storePassword(security, trimmedNew);
  if (loginID == kAdministratorLogin) session.defaultPasswordInUse = trimmedNew == session.Config.DefaultAdminPassword;
  return {PasswordChangeResult::kChanged};
}

std::string tooManyAttemptsMessage(std::chrono::seconds retryAfter) {
  const long long seconds = retryAfter.count();
  return util::TranslateText("Too many failed logins.") + " " + util::TranslateText("Try again in") + " " +
         std::to_string(seconds) + " " + util::TranslateText(seconds == 1 ? "second." : "seconds.");
}

std::string failedLoginLogLine(std::string_view loginID, std::string_view clientAddress, std::string_view why) {
  std::string shown(loginID);
  // A line break in a login ID must not make up a log line of its own.
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return "failed login as '" + shown + "' from " +
         (clientAddress.empty() ? std::string("an unknown address") : std::string(clientAddress)) + ": " +
         std::string(why);
}

std::string noPasswordMessage() {
  return util::TranslateText("This account has no password yet. Ask the administrator to set one.");
}

void ensureApprovalStatuses(TIWUserSession& session) {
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
  return engine::levelMayBook(session.Config.AccessLevel, security);
}

bool administratorUsesDefaultPassword(TIWUserSession& session) {
  db::Table& security = securityTable(session);
  if (!security.findKey({std::string(kAdministratorLogin)})) return true;
  return verifyPassword(session.Config.DefaultAdminPassword, security.field("Password").asText());
}

}  // namespace session
