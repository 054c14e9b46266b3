// The settings of the main settings file, each declared once: its section and key, the
// member of TConfig that holds it (whose type is the setting's type), its default, its
// range and what else a value must be. TConfig's defaults, the reading and writing of the
// file, and the configuration page's check of a typed number all come from this table.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/config.h"

namespace config {

class IniFile;
class KeyReader;

// Where a setting is held. A util::Date is stored as a whole day number, a util::DateTime
// as a day fraction, a util::Time and a double in the locale's forms.
using SettingField =
    std::variant<bool TConfig::*, int TConfig::*, std::string TConfig::*, util::Time TConfig::*, util::Date TConfig::*,
                 util::DateTime TConfig::*, bool TMail::*, int TMail::*, std::string TMail::*, double TMail::*,
                 std::uint16_t TMail::*>;

// Defaults that depend on when the configuration is made.
enum class ClockDefault { kYesterday, kNow };

// A default of the member's type: bool, int (also for std::uint16_t), double, a text,
// a time, a date, or one taken from the clock (for dates and date-times).
using SettingDefault = std::variant<bool, int, double, std::string_view, util::Time, util::Date, ClockDefault>;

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

struct Setting {
  std::string_view section;
  std::string_view key;
  SettingField field;
  SettingDefault fallback;
  // Whole numbers: a value outside is logged and gives the default.
  int lowest = INT_MIN;
  int highest = INT_MAX;
  TextRule rule = TextRule::kAsIs;
  // SaveOptions writes it back; settings kept in the file only are read and never written.
  bool written = true;
  ReadWith readWith = ReadWith::kOptions;
  // When this says no, the key is not read and the default stands.
  bool (*applies)(const TConfig&) = nullptr;
};

// Every setting, in the order SaveOptions writes them (a fresh file's sections and keys
// come in this order).
std::span<const Setting> Settings();

// The declaration of `field`. Throws std::logic_error when none declares it.
const Setting& SettingOf(SettingField field);

// Sets every declared member of `config` to its default.
void ApplySettingDefaults(TConfig& config);
// Reads `setting` from `ini` into `config`; a bad value is logged (through `read`) and
// gives the default.
void ReadSetting(const Setting& setting, const IniFile& ini, const KeyReader& read, TConfig& config);
// Writes the value `config` holds for `setting` into `ini`.
void WriteSetting(const Setting& setting, const TConfig& config, IniFile& ini);

// The default text of a text setting (the configuration page restores the terms to these).
std::string DefaultText(std::string TConfig::*field);

// A whole number typed for `field`: digits 0-9 alone, fitting in 32 bits and within the
// declared range (never below 0); nullopt otherwise.
std::optional<int> TypedWholeNumber(SettingField field, std::string_view typed);

}  // namespace config
