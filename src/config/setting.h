// One setting of a settings file, declared once: its section and key, the member that holds
// it (whose type is the setting's type), its default, its range and what else a value must
// be. Each settings struct has a table of these; reading, writing and defaulting follow it
// (config/setting_reader.h).
#pragma once

#include <climits>
#include <span>
#include <string_view>
#include <variant>

#include "util/date.h"

namespace config {

// Defaults that depend on when the configuration is made.
enum class ClockDefault { kYesterday, kNow };

// No default: a list starts empty and an optional number unset.
inline constexpr std::monostate kUnset{};

// A default of the member's type: bool, a whole number (int, std::uint16_t, std::size_t,
// std::chrono::hours), double, a text (also the word of a choice), a time, a date, one
// taken from the clock (for dates and date-times), or none.
using SettingDefault =
    std::variant<bool, int, double, std::string_view, util::Time, util::Date, ClockDefault, std::monostate>;

// What a text must be besides present.
enum class TextRule {
  kAsIs,
  kNotEmpty,               // an empty value gives the default
  kTrimmedNotEmpty,        // blanks at the ends are dropped; an empty value gives the default
  kOneCharacter,           // the first character only; an empty value gives the default
  kScrambledMailPassword,  // stored scrambled (config/stored_secret.h)
};

// When a setting is read: with the options (ReadOptions), or with the schedule's
// starting state at session start only (ReadDefaults).
enum class ReadWith { kOptions, kDefaults };

// A setting held by a member of `Target` (or of a struct `Target` holds); `Field` is a
// std::variant of pointers to such members.
template <class Target, class Field>
struct BasicSetting {
  std::string_view section;
  std::string_view key;
  Field field;
  SettingDefault fallback;
  // Whole numbers: a value outside is refused (see `refusal`) and gives the default.
  int lowest = INT_MIN;
  int highest = INT_MAX;
  TextRule rule = TextRule::kAsIs;
  // Written back when the options are saved; settings kept in the file only are read and
  // never written.
  bool written = true;
  ReadWith readWith = ReadWith::kOptions;
  // When this says no, the key is not read and the default stands.
  bool (*applies)(const Target&) = nullptr;
  // Whole numbers: when set, the highest value and the default are at most what this
  // gives for the settings read before this one.
  int (*atMost)(const Target&) = nullptr;
  // What a refused whole number "is", as the refusal says it ("'0' is out of range for key ...").
  std::string_view refusal = "is out of range";
  // A choice (an enum member): the words naming its enumerators in order, matched ignoring
  // case; a value naming none is refused and gives `unknownGives` (one of the words).
  std::span<const std::string_view> words = {};
  std::string_view unknownGives = {};
};

}  // namespace config
