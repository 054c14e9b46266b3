// Text encoding: everything inside the program is UTF-8; files written by older
// versions may hold Windows-1252 bytes, which are decoded when read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes of a text file as UTF-8: valid UTF-8 is returned as is, without a leading
// UTF-8 byte order mark; anything else is taken as Windows-1252 and converted.
std::string decodeTextBytes(std::string_view bytes);

// Every byte as its Windows-1252 character, in UTF-8. The five bytes that code page
// leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) become the code points of the same value,
// so every byte maps to exactly one character and the conversion can be reversed.
std::string windows1252ToUtf8(std::string_view bytes);

// The reverse of windows1252ToUtf8: nullopt when `utf8` is not valid UTF-8 or holds a
// character that code page cannot hold.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

// The number of characters (code points) in `utf8`; a byte that starts no valid
// sequence counts as one character.
std::size_t countCodePoints(std::string_view utf8);

// The first `maxCodePoints` characters of `utf8`, never splitting a character.
std::string cutToCodePoints(std::string_view utf8, std::size_t maxCodePoints);

// The length in bytes of the well-formed UTF-8 sequence that starts at `bytes[at]`,
// or 0 when none starts there (also at or past the end).
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);

}  // namespace util
