// Byte shift, running-key scramble and hex form.
#include "util/scramble.h"

#include <cstdint>

#include "util/ascii.h"

namespace util {

namespace {

// Offers two reversible byte transforms and a hex form for their output or other bytes. ShiftBytes
// and UnshiftBytes add opposite amounts to each byte through shiftAll. ScrambleText and
// UnscrambleText run the same key sequence through nextKey, so the start key must match. hexDecode
// reverses hexEncode and refuses malformed input.
std::string shiftAll(std::string_view text, int key) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + key));
  return out;
}

// Takes the scrambled byte, not the plain one, because both directions have that byte at hand.
std::uint16_t nextKey(std::uint16_t key, std::uint8_t scrambledByte) {
  // Unsigned 32-bit arithmetic, cut to 16 bits: the modulo 65536 of the rule.
  const std::uint32_t next = (std::uint32_t{key} + scrambledByte) * kScrambleMultiplier + kScrambleAddend;
  return static_cast<std::uint16_t>(next & 0xFFFF);
}

}  // namespace

std::string ShiftBytes(std::string_view text, int key) { return shiftAll(text, key % 256); }

// The amounts add up to 256, a full turn of a byte: key 300 shifts by 44 and unshifts by 212.
std::string UnshiftBytes(std::string_view text, int key) { return shiftAll(text, 256 - key % 256); }

std::string ScrambleText(std::string_view text, std::uint16_t startKey) {
  std::string out(text.size(), '\0');
  std::uint16_t key = startKey;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the key's high byte is mixed in: key 0x1234 turns 0x41 into 0x53, and the same XOR
    // turns it back.
    const auto scrambled = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ (key >> 8));
    out[i] = static_cast<char>(scrambled);
    key = nextKey(key, scrambled);
  }
  return out;
}

std::string UnscrambleText(std::string_view text, std::uint16_t startKey) {
  std::string out(text.size(), '\0');
  std::uint16_t key = startKey;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto scrambled = static_cast<std::uint8_t>(text[i]);
    out[i] = static_cast<char>(scrambled ^ (key >> 8));
    key = nextKey(key, scrambled);
  }
  return out;
}

std::string hexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Goes through unsigned so that a byte from 0x80 up cannot become a negative index.
    const auto b = static_cast<std::uint8_t>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

std::optional<std::string> hexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigitValue(hex[i]);
    const int low = hexDigitValue(hex[i + 1]);
    // One bad digit rejects the whole text; an empty text decodes to an empty string, not nullopt.
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

}  // namespace util
