// The colour table: names to values and back.
#include "data/colours.h"

#include <array>
#include <charconv>

#include "util/ascii.h"

namespace data {
namespace {

// Translates between colour names, stored colour values and typed text by scanning one constant
// table from the top. A lookup by name accepts every entry, while the lookup by value passes over
// the two alias entries, so a value has at most one name. Typed text starting with "#" is read
// only as hexadecimal; other text is tried as a decimal number first and as a name after that.
struct NamedColor {
  std::string_view name;
  std::int32_t value;
  bool named;  // ColorName gives this name for the value
};

constexpr std::array<NamedColor, 18> kColors{{
    {"Black", 0x000000, true},   {"Maroon", 0x000080, true}, {"Green", 0x008000, true},
    {"Olive", 0x008080, true},   {"Navy", 0x800000, true},   {"Purple", 0x800080, true},
    {"Teal", 0x808000, true},    {"Gray", 0x808080, true},   {"Silver", 0xC0C0C0, true},
    {"Red", 0x0000FF, true},     {"Lime", 0x00FF00, true},   {"Yellow", 0x00FFFF, true},
    {"Blue", 0xFF0000, true},    {"Fuchsia", 0xFF00FF, true}, {"Aqua", 0xFFFF00, true},
    {"LtGray", 0xC0C0C0, false}, {"DkGray", 0x808080, false}, {"White", 0xFFFFFF, true},
}};

}  // namespace

std::int32_t ColorValue(std::string_view name) {
  for (const NamedColor& color : kColors) {
    if (color.name == name) return color.value;
  }
  return kNoColor;
}

std::string ColorName(std::int32_t value) {
  for (const NamedColor& color : kColors) {
    if (color.named && color.value == value) return std::string(color.name);
  }
  return {};
}

std::vector<std::string_view> colorNames() {
  std::vector<std::string_view> names;
  names.reserve(kColors.size());
  // The views point at string literals, so they stay valid after the call.
  for (const NamedColor& color : kColors) names.push_back(color.name);
  return names;
}

std::optional<std::int32_t> colorFromText(std::string_view text) {
  const std::string_view trimmed = util::trimBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  if (trimmed.front() == '#') {
    const std::string_view hex = trimmed.substr(1);
    std::uint32_t rgb = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
    // The length test refuses short forms such as "#36C"; the end test refuses text whose digits
    // stop early, such as "#12345G".
    if (hex.size() != 6 || error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    // Stored colours hold red in the low byte and blue in the high one.
    const std::uint32_t red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
    return static_cast<std::int32_t>(blue << 16 | green << 8 | red);
  }
  // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
  const std::string_view digits = trimmed.front() == '+' ? trimmed.substr(1) : trimmed;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for 32 bits fails here and then matches no name either.
  if (error == std::errc() && end == digits.data() + digits.size()) return value;
  for (const NamedColor& color : kColors) {
    if (color.name == trimmed) return color.value;
  }
  return std::nullopt;
}

}  // namespace data
