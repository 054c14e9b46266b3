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
  // Pattern letters (either case): d dd (day), ddd dddd (day name), ddddd (shortDateFormat),
  // dddddd (longDateFormat), m mm (month, or minutes right after h/hh), mmm mmmm (month
  // name), yy yyyy, h hh, n nn, s ss, z zzz, t (shortTimeFormat), tt (longTimeFormat),
  // c (short date, then long time unless midnight), AM/PM am/pm a/p (written in the case
  // of the pattern; the hour before them runs 1..12), AMPM (timeAMString/timePMString);
  // "/" is dateSeparator, ":" timeSeparator, text in '...' or "..." is copied as it stands.
  // Day and month names are English.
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

  bool operator==(const LocaleSettings&) const = default;
};

// Formats with the pattern letters above. Never throws; unknown letters are copied.
std::string formatDateTime(std::string_view pattern, const DateTime& value, const LocaleSettings& locale);
std::string formatDate(const Date& value, const LocaleSettings& locale);   // shortDateFormat
std::string formatTime(const Time& value, const LocaleSettings& locale);   // shortTimeFormat

// Reads a date typed in the locale's short date order (day, month and year positions
// taken from shortDateFormat; two-digit years: 00-49 are 2000-2049, 50-99 are 1950-1999;
// separators "/", "-", "." or the locale's own); nullopt when it is no date.
std::optional<Date> parseDate(std::string_view text, const LocaleSettings& locale);
// Reads "7:30", "07:30:15", "07:30:15.250", "7:30 PM", "7:30pm", "7 PM", "19:30" (the
// separator ":" or the locale's; the marker AM/PM, A/P or the locale's texts, any case);
// nullopt when it is no time, also for a lone number without a marker.
std::optional<Time> parseTime(std::string_view text, const LocaleSettings& locale);
// Reads a decimal number written with the locale's decimal separator (or "."), with an
// optional sign and exponent and no thousands separators; nullopt otherwise.
std::optional<double> parseDecimal(std::string_view text, const LocaleSettings& locale);

// True when the locale's clock runs to 24 hours.
bool UsesTwentyFourHourClock(const LocaleSettings& locale);

}  // namespace util
