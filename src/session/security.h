// Logins and passwords over table Security: the built-in Administrator, the login check
// with its stored-form upgrade, password changes, approval statuses and who may book what.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace session {

class TIWUserSession;

inline constexpr std::string_view kAdministratorLogin = "Administrator";

// Makes sure the Security row "Administrator" exists with level "A": adds it with the
// stored form of the DefaultAdminPassword setting when missing, sets its level back to "A"
// when it differs, and gives it that password again when it has none (an account without a
// password cannot log in, and the built-in one must always be able to). A row added
// meanwhile by another session is taken as it is.
void ensureAdministrator(TIWUserSession& session);

// Every LoginID of table Security in key order.
std::vector<std::string> loginIDs(TIWUserSession& session);

enum class LoginResult { kLoggedIn, kInvalidLogin, kInvalidPassword, kNoPassword, kTooManyAttempts };
enum class PasswordChangeResult {
  kChanged,
  kMismatch,
  kBlank,
  kTooShort,
  kTooLong,
  kInvalidPassword,
  kTooManyAttempts
};

// What a password check came to; `retryAfter` (whole seconds, at least 1) is set with
// kTooManyAttempts only.
template <class Result>
struct CheckOutcome {
  Result result;
  std::chrono::seconds retryAfter{0};
  bool operator==(Result other) const { return result == other; }
};
using LoginOutcome = CheckOutcome<LoginResult>;
using PasswordChangeOutcome = CheckOutcome<PasswordChangeResult>;

// A login attempt from `clientAddress` (empty when not known): ensures the Administrator,
// reads the row of `loginID`, checks `typed` (blanks at both ends removed) against its
// stored password. Refused at once, before any check, with kTooManyAttempts while failures on
// the login ID or from the address still owe a wait (LoginThrottle; nothing sleeps). An
// account without a password (empty stored value, or an empty password typed that matches)
// never logs in: kNoPassword. On success the configuration's LoginID and AccessLevel (first
// letter of Level, "U" when empty) are set, a password stored in plain is replaced by its
// hashed form, and defaultPasswordInUse says whether this is the Administrator still using
// the DefaultAdminPassword setting. Any other result changes nothing of the login state.
LoginOutcome Login(TIWUserSession& session, const std::string& loginID, std::string_view typed,
                   std::string_view clientAddress = {});

// Clears the login state (LoginID, AccessLevel and defaultPasswordInUse).
void Logout(TIWUserSession& session);

// Changes the current login's password, checking in this order: the two new fields equal
// (kMismatch), not empty or blank (kBlank), without the blanks at its ends at least
// Config.MinPasswordLength characters (kTooShort) and at most kPasswordMaxLength (kTooLong;
// never shortened), the current login's row exists (kInvalidPassword), the throttle admits a
// check of the old password for this login and `clientAddress` (kTooManyAttempts), and
// `oldPassword` (blanks at both ends removed) matches it (kInvalidPassword). Then stores the
// hashed form of `newPassword` without blanks at its ends, the form a login compares. Only
// kChanged changes the stored password.
PasswordChangeOutcome changePassword(TIWUserSession& session, std::string_view oldPassword,
                                     std::string_view newPassword, std::string_view newPassword2,
                                     std::string_view clientAddress = {});

// The message for kTooManyAttempts, translated: "Too many failed logins. Try again in N seconds."
std::string tooManyAttemptsMessage(std::chrono::seconds retryAfter);
// The message for kNoPassword, translated.
std::string noPasswordMessage();
// The server log's line for a login or old-password check that failed: the login ID (its
// control characters shown as "?"), the client address and `why`. Never the password.
std::string failedLoginLogLine(std::string_view loginID, std::string_view clientAddress, std::string_view why);

// Adds the Status rows "Q" ("Requested") and "P" ("Approved") unless either exists.
void ensureApprovalStatuses(TIWUserSession& session);

// Whether the current user may book `resource`, by the resource's Security value (empty
// when the resource is not in table Resources) and the user's level.
bool CanBookResource(TIWUserSession& session, std::string_view resource);

// Whether the Administrator's stored password is still the DefaultAdminPassword setting,
// or there is no Administrator yet (it will be made with that password).
bool administratorUsesDefaultPassword(TIWUserSession& session);

}  // namespace session
