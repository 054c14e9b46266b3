// Reading a POSIX locale's conventions and translating strftime formats into our patterns.
#include "util/posix_locale.h"

#include <langinfo.h>
#include <locale.h>

#include "util/ascii.h"

namespace util {
namespace {

// What the composite conversions stand for.
std::string_view expansionOf(char conversion) {
  // An empty result tells translate that the conversion is not composite. %r is absent because its
  // expansion comes from the locale.
  switch (conversion) {
    case 'T': return "%H:%M:%S";
    case 'R': return "%H:%M";
    case 'D': return "%m/%d/%y";
    case 'F': return "%Y-%m-%d";
    default: return {};
  }
}

// The pattern for one conversion; `unpadded` when the format asked for no padding.
std::string_view letterFor(char conversion, bool unpadded) {
  // An empty result adds nothing to the pattern, which is how conversions without a letter drop
  // out.
  switch (conversion) {
    case 'd': return unpadded ? "d" : "dd";
    case 'e': return "d";
    case 'm': return unpadded ? "m" : "mm";
    case 'Y': return "yyyy";
    case 'y': return "yy";
    case 'b':
    case 'h': return "mmm";
    case 'B': return "mmmm";
    case 'a': return "ddd";
    case 'A': return "dddd";
    case 'H':
    // The 24-hour and 12-hour conversions share a letter; the AMPM marker in the pattern tells the
    // two clocks apart.
    case 'I': return unpadded ? "h" : "hh";
    case 'k':
    case 'l': return "h";
    // Minutes use "n", since "m" means the month except right after an hour.
    case 'M': return unpadded ? "n" : "nn";
    case 'S': return unpadded ? "s" : "ss";
    case 'p':
    case 'P': return "AMPM";
    case 'n':
    case 't': return " ";
    case '%': return "%";
    default: return {};
  }
}

// Appends the pattern for `format` to `out`, calling itself for composite conversions. `separator`
// is 0 until one is met and is shared with the nested calls, so a separator found inside an
// expansion also holds for the text after it.
void translate(std::string_view format, std::string_view ampmFormat, std::string_view separators,
               char placeholder, char& separator, std::string& out, int nesting) {
  std::string literal;  // plain letters waiting to be quoted
  const auto flushLiteral = [&] {
    if (!literal.empty()) out += '"' + literal + '"';
    literal.clear();
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      // An apostrophe is gathered with the letters because it would open a quoted text itself;
      // inside the double quotes it is plain.
      if (isAsciiLetter(c) || c == '\'') {
        literal += c;
        continue;
      }
      flushLiteral();
      // Only the first separator character met becomes the placeholder: "%d.%m-%Y" gives
      // "dd/mm-yyyy" with '.' stored, and the '-' stays as it is.
      if (separators.find(c) != std::string_view::npos && (separator == 0 || separator == c)) {
        separator = c;
        out += placeholder;
      } else if (c == '/' || c == ':' || c == '"') {
        out += std::string("'") + c + "'";  // would otherwise be read as a separator or quote
      } else {
        out += c;
      }
      continue;
    }
    flushLiteral();
    bool unpadded = false;
    // Skips flags and modifiers before the conversion letter. Only '-' and '_' change the result:
    // "%-d" gives "d", but "%Ey" gives "yy" like "%y".
    while (i + 1 < format.size() && std::string_view("-_0^#EO").find(format[i + 1]) != std::string_view::npos) {
      if (format[i + 1] == '-' || format[i + 1] == '_') unpadded = true;
      ++i;
    }
    if (i + 1 >= format.size()) break;
    const char conversion = format[++i];
    // The depth limit stops a locale whose %r text itself contains %r from recursing without end.
    // At the limit, letterFor gives nothing for a composite conversion.
    if (nesting < 2) {
      const std::string_view expansion = conversion == 'r' ? ampmFormat : expansionOf(conversion);
      if (!expansion.empty()) {
        translate(expansion, ampmFormat, separators, placeholder, separator, out, nesting + 1);
        continue;
      }
    }
    out += letterFor(conversion, unpadded);
  }
  flushLiteral();
}

// Our patterns name day, month and year: "dd/mm/yyyy" is day first.
bool dayComesFirst(std::string_view pattern) {
  const std::size_t day = pattern.find('d');
  const std::size_t month = pattern.find('m');
  const std::size_t year = pattern.find('y');
  // npos is the largest value, so a missing month or year counts as coming after the day.
  return day != std::string_view::npos && day < month && day < year;
}

// Expects ':' as separator, which translate has already put in place of the locale's own. ":ss" is
// tried first, as removing ":s" from it would leave an "s": "hh:nn:ss AMPM" becomes "hh:nn AMPM".
std::string withoutSeconds(std::string pattern) {
  for (const std::string_view seconds : {":ss", ":s"}) {
    const std::size_t at = pattern.find(seconds);
    if (at != std::string::npos) return pattern.erase(at, seconds.size());
  }
  return pattern;
}

bool isPlainLocaleName(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

std::string patternFromStrftime(std::string_view format, std::string_view ampmFormat,
                                std::string_view separators, char placeholder, char& separator) {
  std::string out;
  // `separator` is passed on as the caller set it: it must be 0 for the first one met to be
  // chosen, as localeFromPosix does.
  translate(format, ampmFormat, separators, placeholder, separator, out, 0);
  return out;
}

LocaleSettings localeFromPosix(const std::optional<PosixLocaleInfo>& time,
                               const std::optional<PosixLocaleInfo>& numeric) {
  LocaleSettings settings = LocaleSettings::englishUnitedStates();
  if (time) {
    char dateSeparator = 0;
    const std::string date = patternFromStrftime(time->dateFormat, time->timeFormatAmPm, "/-.", '/', dateSeparator);
    // An empty pattern, from an empty format or one with nothing translatable, keeps the en-US
    // formats.
    if (!date.empty()) {
      settings.shortDateFormat = date;
      if (dateSeparator != 0) settings.dateSeparator = dateSeparator;
      if (dayComesFirst(date)) settings.longDateFormat = "dddd, d mmmm yyyy";
    }
    char timeSeparator = 0;
    const std::string longTime = patternFromStrftime(time->timeFormat, time->timeFormatAmPm, ":.", ':', timeSeparator);
    if (!longTime.empty()) {
      settings.longTimeFormat = longTime;
      settings.shortTimeFormat = withoutSeconds(longTime);
      if (timeSeparator != 0) settings.timeSeparator = timeSeparator;
      // With "%r" standing for "%I:%M:%S %p" the pattern is "hh:nn:ss AMPM", so the clock is a
      // 12-hour one; "%T" gives "hh:nn:ss" and 24 hours.
      settings.twentyFourHourClock = longTime.find("AMPM") == std::string::npos;
    }
    // Empty marker texts leave "AM" and "PM" in place.
    if (!time->amString.empty()) settings.timeAMString = time->amString;
    if (!time->pmString.empty()) settings.timePMString = time->pmString;
  }
  // The separators are single chars, so a decimal separator of several bytes, or none, leaves both
  // number separators at their en-US values.
  if (numeric && numeric->decimalSeparator.size() == 1) {
    settings.decimalSeparator = numeric->decimalSeparator[0];
    // A locale without grouping, or one grouping with a multi-byte space, gets a
    // one-byte separator that cannot be mistaken for its decimal separator.
    const std::string& group = numeric->thousandSeparator;
    if (group.size() == 1 && group[0] != settings.decimalSeparator) {
      settings.thousandSeparator = group[0];
    } else if (group.size() > 1) {
      settings.thousandSeparator = ' ';
    } else {
      settings.thousandSeparator = settings.decimalSeparator == ',' ? '.' : ',';
    }
  }
  return settings;
}

std::optional<PosixLocaleInfo> readPosixLocale(const std::string& name, int categoryMask) {
  if (isPlainLocaleName(name)) return std::nullopt;
  // With a null base, newlocale makes a new object in which categories outside the mask have their
  // POSIX values. Time and number items therefore need a handle opened with the matching mask.
  const locale_t handle = newlocale(categoryMask, name.c_str(), static_cast<locale_t>(nullptr));
  if (handle == static_cast<locale_t>(nullptr)) return std::nullopt;
  const auto item = [handle](nl_item what) {
    const char* value = nl_langinfo_l(what, handle);
    // Copies the text at once, because the pointer belongs to the locale object freed below.
    return std::string(value != nullptr ? value : "");
  };
  // The items must stay in the member order of PosixLocaleInfo, since all are strings and a swap
  // would still compile.
  PosixLocaleInfo info{item(D_FMT),   item(T_FMT),     item(T_FMT_AMPM), item(AM_STR),
                       item(PM_STR),  item(RADIXCHAR), item(THOUSEP)};
  freelocale(handle);
  return info;
}

}  // namespace util
