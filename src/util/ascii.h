// Byte-level character classes and case folding for texts held as UTF-8.
// Only ASCII letters fold; bytes of multi-byte characters are left as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace util {

// A blank is any byte below 33: the space and every control character.
constexpr bool isBlankChar(char c) { return static_cast<unsigned char>(c) < 33; }
constexpr bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
// The value 0..15 of a hexadecimal digit of either case; -1 for any other character.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char toUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// `text` with ASCII letters lower-cased.
std::string toLowerAscii(std::string_view text);
// True when both texts are equal once ASCII letters are folded.
bool equalsNoCase(std::string_view a, std::string_view b);
// True when `text` holds `prefix` at byte offset `at`, ASCII letters folded.
bool matchesNoCaseAt(std::string_view text, std::size_t at, std::string_view prefix);
// Byte offset of the first occurrence of `needle` at or after `from`, ASCII letters
// folded; std::string_view::npos when there is none.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);
// `text` without blanks (bytes below 33) at either end.
std::string_view trimBlanks(std::string_view text);

}  // namespace util
