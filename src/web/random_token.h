// Unguessable tokens for session ids, CSRF tokens and published-file addresses.
#pragma once

#include <string>

namespace web {

// 128 bits from the system's secure random source, as 32 lower-case hex digits.
// Throws std::runtime_error when the random source fails.
std::string randomToken();

// Compares two secrets in time that does not depend on where they differ.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace web
