// Tokens from the system's secure random source.
#include "web/random_token.h"

#include <cstdint>

#include "util/secure_random.h"

namespace web {

std::string randomToken() {
  const std::vector<std::uint8_t> bytes = util::secureRandomBytes(16);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (const auto b : bytes) {
    // The high nibble goes first, so byte 0x0a becomes "0a" and 16 bytes give 32 digits.
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

bool sameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences gather in diff with no early exit, so equal-length inputs are read to the end.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace web
