// Stored forms of the database and mail passwords.
#include "config/stored_secret.h"

#include "util/encoding.h"
#include "util/scramble.h"

namespace config {

namespace {
// Turns the two passwords into text for a settings file and back. Writing scrambles first and
// encodes last; reading undoes this in reverse order with the same constant. Both passwords share
// the encoding steps and differ only in the scramble.
constexpr std::string_view kHexMarker = "hex:";
}

std::string storedSecretForm(std::string_view scrambledBytes) {
  if (scrambledBytes.empty()) return {};
  return std::string(kHexMarker) + util::hexEncode(scrambledBytes);
}

std::string scrambledBytesFromStored(std::string_view storedValue, bool fileWasWindows1252) {
  if (storedValue.substr(0, kHexMarker.size()) == kHexMarker) {
    // A value with the marker whose rest does not decode as hex falls through and is read as a raw
    // value.
    if (auto bytes = util::hexDecode(storedValue.substr(kHexMarker.size()))) return *bytes;
  }
  if (fileWasWindows1252) {
    // When the text cannot be turned back into Windows-1252, its bytes are taken as they stand.
    if (auto bytes = util::utf8ToWindows1252(storedValue)) return *bytes;
  }
  return std::string(storedValue);
}

std::string storeDatabasePassword(std::string_view plain) {
  return storedSecretForm(util::ShiftBytes(plain, kDatabasePasswordShift));
}

std::string readDatabasePassword(std::string_view storedValue, bool fileWasWindows1252) {
  return util::UnshiftBytes(scrambledBytesFromStored(storedValue, fileWasWindows1252), kDatabasePasswordShift);
}

std::string storeMailPassword(std::string_view plain) {
  return storedSecretForm(util::ScrambleText(plain, kMailPasswordStartKey));
}

std::string readMailPassword(std::string_view storedValue, bool fileWasWindows1252) {
  return util::UnscrambleText(scrambledBytesFromStored(storedValue, fileWasWindows1252), kMailPasswordStartKey);
}

}  // namespace config
