// Colour names and values, both ways.
#include "data/colours.h"

#include <gtest/gtest.h>

namespace data {
namespace {

// Looks up each colour name and value through ColorValue() and ColorName(), then tries names and
// values that are not in the table.
TEST(Colours, NamesAndValuesBothWays) {
  struct Case {
    const char* name;
    std::int32_t value;
    const char* nameOfValue;
  };
  // The values hold red in the lowest byte, then green, then blue: Fuchsia is 255 + 255 * 65536 =
  // 16711935. LtGray and DkGray share a value with Silver and Gray, so the way back gives those
  // names.
  const Case cases[] = {
      {"Black", 0, "Black"},          {"Maroon", 128, "Maroon"},       {"Green", 32768, "Green"},
      {"Olive", 32896, "Olive"},      {"Navy", 8388608, "Navy"},       {"Purple", 8388736, "Purple"},
      {"Teal", 8421376, "Teal"},      {"Gray", 8421504, "Gray"},       {"Silver", 12632256, "Silver"},
      {"Red", 255, "Red"},            {"Lime", 65280, "Lime"},         {"Yellow", 65535, "Yellow"},
      {"Blue", 16711680, "Blue"},     {"Fuchsia", 16711935, "Fuchsia"}, {"Aqua", 16776960, "Aqua"},
      {"LtGray", 12632256, "Silver"}, {"DkGray", 8421504, "Gray"},     {"White", 16777215, "White"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorValue(c.name), c.value) << c.name;
    EXPECT_EQ(ColorName(c.value), c.nameOfValue) << c.name;
  }
}

TEST(Colours, UnknownNamesAndValues) {
  // Case counts: "Silver" would give 12632256.
  EXPECT_EQ(ColorValue("silver"), 536870911);
  EXPECT_EQ(ColorValue(""), kNoColor);
  EXPECT_EQ(ColorName(1), "");
  EXPECT_EQ(ColorName(kNoColor), "");
}

}  // namespace
}  // namespace data
