// The named colours of the configuration and record pages, as Windows colour values
// (0x00BBGGRR: blue in the high byte, red in the low byte).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// The value that means "no colour", given for any name not in the table.
inline constexpr std::int32_t kNoColor = 0x1FFFFFFF;

// The value of a colour name, compared exactly (letter case counts): "Silver" gives
// 12632256, "silver" kNoColor. "LtGray" and "DkGray" are other names of Silver and Gray.
std::int32_t ColorValue(std::string_view name);

// The name of a colour value; empty for a value without a name. Silver and Gray are
// named so, never "LtGray" or "DkGray".
std::string ColorName(std::int32_t value);

}  // namespace data
