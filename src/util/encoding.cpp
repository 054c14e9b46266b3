// UTF-8 validation, counting and cutting; Windows-1252 conversion both ways.
#include "util/encoding.h"

#include <array>
#include <cstdint>

namespace util {

namespace {

// Windows-1252 0x80..0x9F; the undefined bytes map to the code point of the same value.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The mark is itself valid UTF-8, so validation lets it through and decodeTextBytes has to remove
// it explicitly.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Does not check cp: callers must pass a code point up to 0x10FFFF that is no surrogate. 0x20AC
// takes the three-byte branch and becomes E2 82 AC: the top 4 bits, then two groups of 6.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Needs a length from utf8SequenceLength that is not 0. It checks nothing itself, and any length
// other than 1 to 3 reads four bytes.
char32_t decodeSequence(std::string_view bytes, std::size_t at, std::size_t length) {
  // Going through uint8_t matters where char is signed: a byte from 0x80 up would otherwise widen
  // to a negative value and spoil the shifts.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
  switch (length) {
    case 1: return byte(0);
    case 2: return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
             (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  const auto b0 = static_cast<std::uint8_t>(bytes[at]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which have a
  // one-byte form.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;       // no overlong forms
    if (b0 == 0xED) high = 0x9F;      // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;       // no overlong forms
    if (b0 == 0xF4) high = 0x8F;      // nothing above U+10FFFF
  } else {
    // Continuation bytes 0x80..0xBF, and 0xC0, 0xC1 and 0xF5..0xFF, cannot start a sequence.
    return 0;
  }
  // A sequence cut off by the end of the input is rejected here, before any of its later bytes are
  // read.
  if (at + length > bytes.size()) return 0;
  const auto b1 = static_cast<std::uint8_t>(bytes[at + 1]);
  if (b1 < low || b1 > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[at + i]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return length;
}

// Steps from sequence to sequence; empty input is valid.
bool isValidUtf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = utf8SequenceLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // A guess at some growth, not a limit: one byte can become three, as 0x80 does.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (b < 0xA0) {
      appendUtf8(out, kHighControlRange[b - 0x80]);
    } else {
      // 0xE9 becomes the two bytes C3 A9.
      appendUtf8(out, b);  // 0xA0..0xFF are Latin-1 there
    }
  }
  return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length = utf8SequenceLength(utf8, at);
    if (length == 0) return std::nullopt;
    const char32_t cp = decodeSequence(utf8, at, length);
    at += length;
    // Code points 0x80..0x9F are held back for the table search: U+0081 is found there and becomes
    // byte 0x81, but U+0080 is not in the table and fails.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    bool found = false;
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
      if (kHighControlRange[i] == cp) {
        // The index gives the byte: U+20AC is entry 0, hence 0x80.
        out.push_back(static_cast<char>(0x80 + i));
        found = true;
        break;
      }
    }
    // One character without a byte fails the whole conversion; no partial text is returned.
    if (!found) return std::nullopt;
  }
  return out;
}

std::string decodeTextBytes(std::string_view bytes) {
  // The choice is made for the input as a whole: one malformed sequence makes every byte
  // Windows-1252. Plain ASCII reads the same either way.
  if (!isValidUtf8(bytes)) return windows1252ToUtf8(bytes);
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  return std::string(bytes);
}

std::size_t countCodePoints(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length = utf8SequenceLength(utf8, at);
    // Stepping one byte over a malformed spot guarantees progress; adding 0 would loop forever.
    at += length == 0 ? 1 : length;
    ++count;
  }
  return count;
}

// Advances exactly as countCodePoints does, so both agree on malformed bytes too. Cutting "aéb" to
// 2 moves at from 0 to 1 to 3 and returns "aé". The limit counts code points, so a separate
// combining accent can be cut from its letter.
std::string cutToCodePoints(std::string_view utf8, std::size_t maxCodePoints) {
  std::size_t at = 0;
  for (std::size_t count = 0; count < maxCodePoints && at < utf8.size(); ++count) {
    const std::size_t length = utf8SequenceLength(utf8, at);
    at += length == 0 ? 1 : length;
  }
  return std::string(utf8.substr(0, at));
}

}  // namespace util
