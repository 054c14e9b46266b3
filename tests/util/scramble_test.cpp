// The password scrambles and the hex form their stored values use.
#include "util/scramble.h"

#include <gtest/gtest.h>

namespace {

// The counter is an int because a char could never reach 256. The result holds NUL, line breaks
// and the bytes above 127, each once.
std::string everyByte() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

// 0xFF plus 2 is 257, which leaves 1 after the wrap; going back, 1 minus 2 wraps to 255.
TEST(Scramble, ShiftAddsKeyModulo256) {
  EXPECT_EQ(util::ShiftBytes("AB", 1), "BC");
  EXPECT_EQ(util::ShiftBytes("\xFF", 2), std::string("\x01"));
  EXPECT_EQ(util::UnshiftBytes("\x01", 2), "\xFF");
}

TEST(Scramble, RoundTripsOfAwkwardTexts) {
  const std::string texts[] = {"", "secret", "a=b;c\r\nd\re\n", "p\xC3\xA4ss w\xE2\x82\xAC rd", everyByte(),
                               std::string("\0\0\0", 3)};
  for (const auto& text : texts) {
    // The keys at and past the ends of the byte range: 256 acts as 0, 300 as 44 and -5 as 251.
    for (const int key : {0, 1, 77, 255, 256, 300, -5}) {
      EXPECT_EQ(util::UnshiftBytes(util::ShiftBytes(text, key), key), text) << key;
    }
    for (const std::uint16_t start : {0, 1, 12345, 65535}) {
      const std::string scrambled = util::ScrambleText(text, start);
      EXPECT_EQ(scrambled.size(), text.size());
      EXPECT_EQ(util::UnscrambleText(scrambled, start), text) << start;
    }
  }
}

TEST(Scramble, RunningKeyFollowsTheRule) {
  // First byte: XOR with the high byte of the start key; the key then advances with
  // the scrambled byte, so equal plain bytes give different scrambled bytes.
  const std::uint16_t start = 0x4A3B;
  const std::string scrambled = util::ScrambleText("AA", start);
  // 0x41 ^ 0x4A gives 0x0B.
  const auto first = static_cast<std::uint8_t>('A' ^ 0x4A);
  EXPECT_EQ(static_cast<std::uint8_t>(scrambled[0]), first);
  // The cast keeps the low 16 bits of the sum, the width of the running key.
  const auto next = static_cast<std::uint16_t>((start + first) * util::kScrambleMultiplier + util::kScrambleAddend);
  EXPECT_EQ(static_cast<std::uint8_t>(scrambled[1]), static_cast<std::uint8_t>('A' ^ (next >> 8)));
  // 0x4A3C has the same high byte as 0x4A3B, so the first letter still decodes to A; the
  // difference can only show in the second one.
  EXPECT_NE(util::UnscrambleText(scrambled, start + 1), "AA");
}

TEST(Scramble, HexFormRoundTripsAndRejectsBadText) {
  // The explicit length keeps the leading NUL, at which a plain C string would end.
  const std::string bytes = std::string("\x00\r\n=;\xFF", 6);
  EXPECT_EQ(util::hexEncode(bytes), "000D0A3D3BFF");
  EXPECT_EQ(util::hexDecode("000d0a3D3Bff"), bytes);
  EXPECT_EQ(util::hexDecode(util::hexEncode(everyByte())), everyByte());
  // An odd number of digits or a character outside 0-9 and A-F gives no value at all, not a partly
  // decoded one.
  EXPECT_EQ(util::hexDecode("ABC"), std::nullopt);
  EXPECT_EQ(util::hexDecode("G0"), std::nullopt);
}

}  // namespace
