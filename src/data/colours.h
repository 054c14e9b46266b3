// The named colours of the configuration and record pages, as Windows colour values
// (0x00BBGGRR: blue in the high byte, red in the low byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// The value that means "no colour", given for any name not in the table.
inline constexpr std::int32_t kNoColor = 0x1FFFFFFF;

// The value of a colour name, compared exactly (letter case counts): "Silver" gives
// 12632256, "silver" kNoColor. "LtGray" and "DkGray" are other names of Silver and Gray.
std::int32_t ColorValue(std::string_view name);

// The name of a colour value; empty for a value without a name. Silver and Gray are
// named so, never "LtGray" or "DkGray".
std::string ColorName(std::int32_t value);

// Every name of the table, in its order ("Black" ... "White"), "LtGray" and "DkGray" included.
std::vector<std::string_view> colorNames();

// The colour value a person typed into a colour box, or nullopt when the text is none of:
// - a whole number, optionally signed, as stored (255 is red);
// - a name of the table above, compared exactly ("Blue");
// - "#RRGGBB" in hexadecimal, red first as web pages write it ("#3366CC" gives 0xCC6633).
// Blanks around the text are ignored; an empty text gives nullopt.
std::optional<std::int32_t> colorFromText(std::string_view text);

}  // namespace data
