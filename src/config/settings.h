// The settings of the main settings file, each declared once: its section and key, the
// member of TConfig that holds it (whose type is the setting's type), its default, its
// range and what else a value must be. TConfig's defaults, the reading and writing of the
// file, and the configuration page's check of a typed number all come from this table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/config.h"
#include "config/setting.h"

namespace config {

class IniFile;

// Where a setting is held. A util::Date is stored as a whole day number, a util::DateTime
// as a day fraction, a util::Time and a double in the locale's forms, a choice as its word.
using SettingField =
    std::variant<bool TConfig::*, int TConfig::*, std::string TConfig::*, util::Time TConfig::*, util::Date TConfig::*,
                 util::DateTime TConfig::*, bool TMail::*, int TMail::*, std::string TMail::*, double TMail::*,
                 std::uint16_t TMail::*, SmtpSecurity TMail::*>;

using Setting = BasicSetting<TConfig, SettingField>;

// Every setting, in the order SaveOptions writes them (a fresh file's sections and keys
// come in this order).
std::span<const Setting> Settings();

// The declaration of `field`. Throws std::logic_error when none declares it.
const Setting& SettingOf(SettingField field);

// Sets every declared member of `config` to its default.
void ApplySettingDefaults(TConfig& config);
// Reads the settings read `with` from `ini` into `config`; a bad value is logged and gives
// the default.
void ReadSettings(ReadWith with, const IniFile& ini, TConfig& config);
// Writes the value `config` holds for `setting` into `ini`.
void WriteSetting(const Setting& setting, const TConfig& config, IniFile& ini);

// The default text of a text setting (the configuration page restores the terms to these).
std::string DefaultText(std::string TConfig::*field);

// A whole number typed for `field`: digits 0-9 alone, fitting in 32 bits and within the
// declared range (never below 0); nullopt otherwise.
std::optional<int> TypedWholeNumber(SettingField field, std::string_view typed);

}  // namespace config
