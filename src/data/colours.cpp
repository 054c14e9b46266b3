// The colour table: names to values and back.
#include "data/colours.h"

#include <array>

namespace data {
namespace {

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

}  // namespace data
