// UTF-8 validation, Windows-1252 decoding, counting and cutting characters.
#include "util/encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(Encoding, ValidityTable) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"caf\xC3\xA9", true},                   // é
      {"\xE2\x82\xAC", true},                  // €
      {"\xF0\x9F\x98\x80", true},              // 4-byte emoji
      {"caf\xE9", false},                      // Windows-1252 é
      {"\xC0\xAF", false},                     // overlong "/"
      {"\xE0\x80\xAF", false},                 // overlong, 3 bytes
      {"\xED\xA0\x80", false},                 // surrogate
      {"\xF4\x90\x80\x80", false},             // above U+10FFFF
      {"\xE2\x82", false},                     // cut short
      {"\x80", false},                         // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(util::isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Encoding, DecodeKeepsUtf8DropsBomAndConvertsWindows1252) {
  EXPECT_EQ(util::decodeTextBytes("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(util::decodeTextBytes("\xEF\xBB\xBFkey=value"), "key=value");
  EXPECT_EQ(util::decodeTextBytes("caf\xE9 \x80 \x93"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C");  // 0x93 is a left double quote
}

TEST(Encoding, EveryWindows1252ByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = util::windows1252ToUtf8(all);
  EXPECT_TRUE(util::isValidUtf8(utf8));
  EXPECT_EQ(util::countCodePoints(utf8), 256u);
  EXPECT_EQ(util::utf8ToWindows1252(utf8), all);
  EXPECT_EQ(util::utf8ToWindows1252("\xE4\xB8\xAD"), std::nullopt);  // a CJK character has no byte there
}

TEST(Encoding, CountAndCutNeverSplitACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  EXPECT_EQ(util::countCodePoints(text), 5u);
  EXPECT_EQ(util::cutToCodePoints(text, 0), "");
  EXPECT_EQ(util::cutToCodePoints(text, 2), "a\xC3\xA9");
  EXPECT_EQ(util::cutToCodePoints(text, 4), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(util::cutToCodePoints(text, 99), text);
  // Stray bytes count one each and are never glued to a neighbour.
  EXPECT_EQ(util::countCodePoints("\xE9\xE9x"), 3u);
  EXPECT_EQ(util::cutToCodePoints("\xE9\xE9x", 1), "\xE9");
}

}  // namespace
