// Logins and passwords over table Security: the built-in Administrator, the login check
// with its stored-form upgrade, password changes, approval statuses and who may book what.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

class TIWUserSession;

inline constexpr std::string_view kAdministratorLogin = "Administrator";

// Makes sure the Security row "Administrator" exists with level "A": adds it with the
// stored form of the DefaultAdminPassword setting when missing, sets its level back to "A"
// when it differs. A row added meanwhile by another session is taken as it is.
void EnsureAdministrator(TIWUserSession& session);

// Every LoginID of table Security in key order.
std::vector<std::string> LoginIDs(TIWUserSession& session);

enum class LoginResult { kLoggedIn, kInvalidLogin, kInvalidPassword };

// A login attempt: ensures the Administrator, reads the row of `loginID`, checks `typed`
// (blanks at both ends removed) against its stored password. On success the configuration's
// LoginID and AccessLevel (first letter of Level, "U" when empty) are set, and a password
// stored in plain is replaced by its hashed form. A failure changes nothing of the login
// state. Repeated failures on one login ID make further attempts wait (LoginThrottle).
LoginResult Login(TIWUserSession& session, const std::string& loginID, std::string_view typed);

// Clears the login state (LoginID and AccessLevel).
void Logout(TIWUserSession& session);

enum class PasswordChangeResult { kChanged, kMismatch, kBlank, kTooLong, kInvalidPassword };

// Changes the current login's password, checking in this order: the two new fields equal
// (kMismatch), not empty or blank (kBlank), at most kPasswordMaxLength characters without
// the blanks at its ends (kTooLong; never shortened), the current login's row exists and `oldPassword`
// (blanks at both ends removed) matches it (kInvalidPassword). Then stores the hashed form
// of `newPassword` without blanks at its ends, the form a login compares. Only kChanged
// changes the stored password.
PasswordChangeResult ChangePassword(TIWUserSession& session, std::string_view oldPassword,
                                    std::string_view newPassword, std::string_view newPassword2);

// Adds the Status rows "Q" ("Requested") and "P" ("Approved") unless either exists.
void EnsureApprovalStatuses(TIWUserSession& session);

// Whether the current user may book `resource`, by the resource's Security value (empty
// when the resource is not in table Resources) and the user's level.
bool CanBookResource(TIWUserSession& session, std::string_view resource);

// Whether the Administrator's stored password is still the DefaultAdminPassword setting,
// or there is no Administrator yet (it will be made with that password).
bool AdministratorUsesDefaultPassword(TIWUserSession& session);

}  // namespace session
