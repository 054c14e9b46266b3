// The locale settings that dates, times and numbers are shown and entered with.
// One immutable object per configuration load; sessions read it, nobody mutates a
// process-wide global behind another session's back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/date.h"

namespace util {

struct LocaleSettings {
  // Pattern letters: d dd ddd dddd, m mm mmm mmmm (M works as m), yy yyyy,
  // h hh, n nn, s ss, zzz, AM/PM am/pm a/p AMPM; "/" is dateSeparator, ":" timeSeparator,
  // text in '...' or "..." is copied as it stands.
  std::string shortDateFormat = "M/d/yyyy";
  std::string longDateFormat = "dddd, MMMM d, yyyy";
  std::string shortTimeFormat = "h:mm AMPM";
  std::string longTimeFormat = "h:mm:ss AMPM";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
  char dateSeparator = '/';
  char timeSeparator = ':';
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  bool twentyFourHourClock = false;  // the locale's time setting is not "0"

  // en-US, the fallback when neither the settings file nor the process locale says otherwise.
  static LocaleSettings englishUnitedStates();
  // Derived from the process locale (LC_TIME / LC_NUMERIC / LANG); en-US when it is "C" or unknown.
  static LocaleSettings fromProcessLocale();
};

// Formats with the pattern letters above. Never throws; unknown letters are copied.
std::string formatDateTime(std::string_view pattern, const DateTime& value, const LocaleSettings& locale);
std::string formatDate(const Date& value, const LocaleSettings& locale);   // shortDateFormat
std::string formatTime(const Time& value, const LocaleSettings& locale);   // shortTimeFormat

// Reads a date typed in the locale's short date order (day, month and year positions
// taken from shortDateFormat; two-digit years pivot at 50); nullopt when it is no date.
std::optional<Date> parseDate(std::string_view text, const LocaleSettings& locale);
// Reads "7:30", "07:30:15", "7:30 PM", "19:30" and the like; nullopt when it is no time.
std::optional<Time> parseTime(std::string_view text, const LocaleSettings& locale);
// Reads a decimal number written with the locale's decimal separator (or "."); nullopt otherwise.
std::optional<double> parseDecimal(std::string_view text, const LocaleSettings& locale);

}  // namespace util
