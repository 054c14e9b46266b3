// Turning a POSIX locale's date, time and number conventions into LocaleSettings.
// Split from the reading of the locale so the translation can be checked with any
// locale's values, installed or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/locale.h"

namespace util {

// What a POSIX locale says, as nl_langinfo gives it.
struct PosixLocaleInfo {
  std::string dateFormat;        // D_FMT, e.g. "%m/%d/%Y"
  std::string timeFormat;        // T_FMT, e.g. "%r" or "%T"
  std::string timeFormatAmPm;    // T_FMT_AMPM, e.g. "%I:%M:%S %p"
  std::string amString;          // AM_STR
  std::string pmString;          // PM_STR
  std::string decimalSeparator;  // RADIXCHAR
  std::string thousandSeparator; // THOUSEP
};

// Our pattern for a strftime format, e.g. "%d.%m.%Y" gives "dd/mm/yyyy" with '.' stored
// in `separator`. `separators` lists the characters that count as the separator
// ("/-." for dates, ":." for times); the first one met is stored and every occurrence
// of it becomes `placeholder` ('/' or ':'). `ampmFormat` is what %r stands for.
// Conversions we have no letter for (time zones, week numbers) are left out; letters
// that are plain text are quoted.
std::string patternFromStrftime(std::string_view format, std::string_view ampmFormat,
                                std::string_view separators, char placeholder, char& separator);

// Settings from a locale's conventions; what the locale leaves open keeps its en-US value.
// Each of `time` and `numeric` may be absent (the "C" locale or one that is not installed).
LocaleSettings localeFromPosix(const std::optional<PosixLocaleInfo>& time,
                               const std::optional<PosixLocaleInfo>& numeric);

// The conventions of the named locale for the categories in `categoryMask` (LC_TIME_MASK,
// LC_NUMERIC_MASK); nullopt for "C", "POSIX", "C.<codeset>", empty and unknown names.
// Reads the locale through its own handle; the process locale is left alone.
std::optional<PosixLocaleInfo> readPosixLocale(const std::string& name, int categoryMask);

}  // namespace util
