// Reading of the [Locale] section and the numeric-month date format.
#include "config/locale_section.h"

#include "config/ini_file.h"
#include "util/ascii.h"

namespace config {

namespace {

// Lays the file's locale keys over a copy of the fallback settings. Each helper gets the field as
// its target and writes to it only when the key holds something usable, so a missing or bad key
// leaves the fallback's value standing. The month rewriting at the end works on any format string
// and is separate from the reading.
void readText(const IniFile& ini, std::string_view key, std::string& target) {
  if (auto value = ini.value(kLocaleSection, key); value && !value->empty()) target = *value;
}

void readCharacter(const IniFile& ini, std::string_view key, char& target) {
  // Only single ASCII characters can serve as separators.
  const auto value = ini.value(kLocaleSection, key);
  // Values arrive trimmed, so a blank cannot be set as separator: it reads as empty and the target
  // stays. The cast matters where char is signed, as bytes from 0x80 up would be negative and pass
  // the test.
  if (value && value->size() == 1 && static_cast<unsigned char>((*value)[0]) < 0x80) target = (*value)[0];
}

void replaceFirstNoCase(std::string& text, std::string_view what, std::string_view with) {
  const std::size_t at = util::findNoCase(text, what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

util::LocaleSettings readLocaleSection(const IniFile& ini, const util::LocaleSettings& fallback) {
  util::LocaleSettings locale = fallback;
  readText(ini, "ShortDateFormat", locale.shortDateFormat);
  readText(ini, "LongDateFormat", locale.longDateFormat);
  readText(ini, "ShortTimeFormat", locale.shortTimeFormat);
  readText(ini, "LongTimeFormat", locale.longTimeFormat);
  readText(ini, "TimeAMString", locale.timeAMString);
  readText(ini, "TimePMString", locale.timePMString);
  readCharacter(ini, "DateSeparator", locale.dateSeparator);
  readCharacter(ini, "TimeSeparator", locale.timeSeparator);
  readCharacter(ini, "DecimalSeparator", locale.decimalSeparator);
  readCharacter(ini, "ThousandSeparator", locale.thousandSeparator);
  locale.twentyFourHourClock = ini.readBool(kLocaleSection, "TwentyFourHourClock", locale.twentyFourHourClock);
  return locale;
}

std::string numericMonthDateFormat(std::string format) {
  // The longer run must go first: replacing "MMM" first would turn "MMMM" into "MMM", still a
  // month name. In this order "d MMMM yyyy" becomes "d MM yyyy", which the second call leaves
  // alone.
  replaceFirstNoCase(format, "MMMM", "MM");
  replaceFirstNoCase(format, "MMM", "MM");
  return format;
}

}  // namespace config
