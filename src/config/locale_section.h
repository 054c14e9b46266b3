// The [Locale] section of the main settings file: how dates, times and numbers are shown
// and entered, overriding the process locale key by key.
#pragma once

#include <string>
#include <string_view>

#include "util/locale.h"

namespace config {

class IniFile;

inline constexpr std::string_view kLocaleSection = "Locale";

// `fallback` with each key of section [Locale] that is present and usable put in its
// place: ShortDateFormat, LongDateFormat, ShortTimeFormat, LongTimeFormat, TimeAMString,
// TimePMString (texts); DateSeparator, TimeSeparator, DecimalSeparator, ThousandSeparator
// (one character); TwentyFourHourClock (logical, "1"/"0").
util::LocaleSettings readLocaleSection(const IniFile& ini, const util::LocaleSettings& fallback);

// Dates are always shown and entered with a numeric month: the first "MMMM" becomes "MM",
// then the first "MMM" becomes "MM" (letters of either case).
std::string numericMonthDateFormat(std::string format);

}  // namespace config
