// The stored form of passwords: argon2id hash strings, with plain values left by older data
// still accepted (compared exactly) until they are replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace session {

// What one hash costs. The interactive limits are the default; tests lower them to the
// minimum so that hashing stays quick (the hash is always made, only cheaper).
struct PasswordHashCost {
  unsigned long long opsLimit;
  std::size_t memLimit;  // bytes

  static PasswordHashCost interactive();
  static PasswordHashCost minimum();
};

// Sets the cost of later hashes (process-wide; thread-safe). Checking a stored hash always
// uses the cost written in it.
void setPasswordHashCost(PasswordHashCost cost);

// The longest password accepted, in characters. The hash takes any length, so this only keeps
// a pasted page of text from being taken as a password; a longer one is refused with a
// message, never shortened, so what is stored is always what was typed.
inline constexpr std::size_t kPasswordMaxLength = 128;
// What a page shows when a new password is longer than that.
inline constexpr std::string_view kPasswordTooLongMessage = "Passwords cannot be longer than 128 characters.";

// Whether `password` has at most kPasswordMaxLength characters (code points).
bool passwordFits(std::string_view password);

// Whether `password` has at least `minLength` characters (code points): the rule for a new
// password (the MinPasswordLength setting). Passwords stored before keep working.
bool passwordLongEnough(std::string_view password, int minLength);
// What a page shows when a new password is shorter than `minLength`, translated.
std::string passwordTooShortMessage(int minLength);

// Whether a stored value is a hash made by hashPassword (it starts with "$argon2id$"), as
// opposed to a password stored in plain by earlier data.
bool isHashedPassword(std::string_view stored);

// A new salted argon2id hash of `password` in its text form. Throws std::runtime_error when
// the hash cannot be made (out of memory). At most a few hashes run at once process-wide;
// the rest wait, so a burst of logins cannot exhaust memory.
std::string hashPassword(std::string_view password);

// Whether `typed` is the password of `stored`: a hash is checked by hashing with its salt
// and parameters; a plain value by exact, case-sensitive comparison. An empty stored value
// matches only an empty password.
bool verifyPassword(std::string_view typed, std::string_view stored);

}  // namespace session
