// How the two passwords are kept in settings files: scrambled byte-wise (so they stay
// readable for the services that need them), then written as "hex:" and hexadecimal
// digits, because scrambled bytes can be line breaks, "=", ";" or invalid UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace config {

// The scramble constants; the same for writing and reading, so changing them makes
// every stored password unreadable.
inline constexpr int kDatabasePasswordShift = 73;
inline constexpr std::uint16_t kMailPasswordStartKey = 27741;

// The stored form of scrambled bytes: empty for no bytes, else "hex:" + hex digits.
std::string storedSecretForm(std::string_view scrambledBytes);
// The scrambled bytes of a stored value. A value that is not in the "hex:" form is a raw
// value from an older file: taken as its bytes, or, when the file was decoded from
// Windows-1252, as the bytes it was decoded from.
std::string scrambledBytesFromStored(std::string_view storedValue, bool fileWasWindows1252);

std::string storeDatabasePassword(std::string_view plain);
std::string readDatabasePassword(std::string_view storedValue, bool fileWasWindows1252);
std::string storeMailPassword(std::string_view plain);
std::string readMailPassword(std::string_view storedValue, bool fileWasWindows1252);

}  // namespace config
