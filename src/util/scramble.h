// Reversible byte scrambles for the two stored passwords, and a hex form that lets
// scrambled bytes (which may be any value 0..255) live in a line-based text file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// Every byte plus `key`, modulo 256. Used for the database password.
std::string ShiftBytes(std::string_view text, int key);
// The reverse of ShiftBytes with the same key.
std::string UnshiftBytes(std::string_view text, int key);

// The fixed constants of the running-key scramble: after each byte the key becomes
// (key + scrambled byte) * kScrambleMultiplier + kScrambleAddend, modulo 65536.
inline constexpr std::uint16_t kScrambleMultiplier = 52845;
inline constexpr std::uint16_t kScrambleAddend = 22719;

// The running-key scramble used for the mail password: each output byte is the input
// byte XOR the high byte of a 16-bit key that starts at `startKey` and then advances
// with the scrambled byte, so UnscrambleText with the same start key restores the text.
std::string ScrambleText(std::string_view text, std::uint16_t startKey);
std::string UnscrambleText(std::string_view text, std::uint16_t startKey);

// Bytes as upper-case hexadecimal digits, two per byte.
std::string hexEncode(std::string_view bytes);
// The reverse of hexEncode (either letter case); nullopt for an odd length or a non-hex digit.
std::optional<std::string> hexDecode(std::string_view hex);

}  // namespace util
