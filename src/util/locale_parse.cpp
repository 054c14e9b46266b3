// Reading dates, times and decimal numbers as users type them in a locale.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "util/ascii.h"
#include "util/locale.h"

namespace util {
namespace {

// Turns typed text into a date, a time of day or a number, giving nullopt when any part of the
// input does not fit. parseDate takes its field order from dateOrder, while parseTime has a fixed
// order and ends with an optional marker. Both move one position through the trimmed input with
// readNumber. parseDecimal instead copies its input into a normal form for std::from_chars.
// Whether the numbers read make a date or time is left to Date::tryFromYmd and Time::tryFromHms.
enum class DatePart { kDay, kMonth, kYear };

// The order of day, month and year in a short date pattern; month-day-year when the
// pattern does not name all three.
std::array<DatePart, 3> dateOrder(std::string_view pattern) {
  std::vector<DatePart> order;
  char quote = 0;
  for (const char c : pattern) {
    // Inside quotes only the same quote character ends the text, so letters in a quoted literal
    // never count as fields.
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    DatePart part;
    switch (toLowerAscii(c)) {
      case 'd': part = DatePart::kDay; break;
      case 'm': part = DatePart::kMonth; break;
      case 'y': part = DatePart::kYear; break;
      default: continue;
    }
    // Only the first appearance of a part counts, so the repeated letters of "dd/mm/yyyy" give
    // just day, month, year.
    if (std::find(order.begin(), order.end(), part) == order.end()) order.push_back(part);
  }
  if (order.size() != 3) return {DatePart::kMonth, DatePart::kDay, DatePart::kYear};
  return {order[0], order[1], order[2]};
}

// Reads 1..maxDigits digits at `pos`; advances `pos` past them.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits,
                              std::size_t* digitsRead = nullptr) {
  std::size_t n = 0;
  int value = 0;
  while (pos + n < text.size() && isDigitChar(text[pos + n])) {
    // One digit too many fails the whole read instead of leaving the rest behind; `pos` moves only
    // on success.
    if (++n > maxDigits) return std::nullopt;
    value = value * 10 + (text[pos + n - 1] - '0');
  }
  if (n == 0) return std::nullopt;
  pos += n;
  // The count tells "05" from "0005", which have the same value.
  if (digitsRead != nullptr) *digitsRead = n;
  return value;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isBlankChar(text[pos])) ++pos;
}

}  // namespace

std::optional<Date> parseDate(std::string_view text, const LocaleSettings& locale) {
  const std::string_view input = trimBlanks(text);
  const auto isSeparator = [&](char c) {
    return c == '/' || c == '-' || c == '.' || c == locale.dateSeparator;
  };
  const std::array<DatePart, 3> order = dateOrder(locale.shortDateFormat);
  int day = 0, month = 0, year = 0;
  std::size_t pos = 0;
  for (std::size_t field = 0; field < 3; ++field) {
    if (field > 0) {
      skipBlanks(input, pos);
      if (pos >= input.size() || !isSeparator(input[pos])) return std::nullopt;
      ++pos;
      skipBlanks(input, pos);
    }
    std::size_t digits = 0;
    const bool isYear = order[field] == DatePart::kYear;
    // Accepts up to four digits for a year and two for a day or month, so with M/d/yyyy "3/7/49"
    // reads as 7 March 2049.
    const std::optional<int> value = readNumber(input, pos, isYear ? 4 : 2, &digits);
    if (!value) return std::nullopt;
    switch (order[field]) {
      case DatePart::kDay: day = *value; break;
      case DatePart::kMonth: month = *value; break;
      case DatePart::kYear:
        // Two-digit years: 00-49 are this century's, 50-99 the last one's.
        year = digits <= 2 ? (*value < 50 ? 2000 + *value : 1900 + *value) : *value;
        break;
    }
  }
  // Text left after the third field, such as a time, makes the input no date.
  if (pos != input.size()) return std::nullopt;
  return Date::tryFromYmd(year, month, day);
}

std::optional<Time> parseTime(std::string_view text, const LocaleSettings& locale) {
  const std::string_view input = trimBlanks(text);
  const auto isSeparator = [&](char c) { return c == ':' || c == locale.timeSeparator; };
  std::size_t pos = 0;
  const std::optional<int> hour = readNumber(input, pos, 2);
  if (!hour) return std::nullopt;
  int minute = 0, second = 0, millis = 0;
  bool hasMinutes = false;
  if (pos < input.size() && isSeparator(input[pos])) {
    ++pos;
    const std::optional<int> m = readNumber(input, pos, 2);
    if (!m) return std::nullopt;
    minute = *m;
    hasMinutes = true;
    if (pos < input.size() && isSeparator(input[pos])) {
      ++pos;
      const std::optional<int> s = readNumber(input, pos, 2);
      if (!s) return std::nullopt;
      second = *s;
      if (pos < input.size() && input[pos] == '.') {
        ++pos;
        std::size_t digits = 0;
        const std::optional<int> z = readNumber(input, pos, 3, &digits);
        if (!z) return std::nullopt;
        // The digits are a decimal fraction: ".5" is 500 ms, ".25" is 250 ms and ".250" is 250 ms.
        millis = *z * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
      }
    }
  }
  skipBlanks(input, pos);
  // Everything left over is taken as the marker, so stray trailing text is rejected below because
  // it matches no marker.
  const std::string_view marker = input.substr(pos);
  int h = *hour;
  if (!marker.empty()) {
    const bool am = equalsNoCase(marker, locale.timeAMString) || equalsNoCase(marker, "AM") ||
                    equalsNoCase(marker, "A");
    const bool pm = equalsNoCase(marker, locale.timePMString) || equalsNoCase(marker, "PM") ||
                    equalsNoCase(marker, "P");
    // The two are equal when the text is no known marker, or when it matches both and so decides
    // nothing. An hour above 12 cannot carry a marker: "19:30 PM" is refused.
    if (am == pm || h > 12) return std::nullopt;
    // Twelve counts as zero before PM adds its 12 hours: "12:15 AM" becomes 0:15, "12:15 PM" 12:15
    // and "7:30 PM" 19:30.
    if (h == 12) h = 0;
    if (pm) h += 12;
  } else if (!hasMinutes) {
    return std::nullopt;  // a lone number is no time
  }
  return Time::tryFromHms(h, minute, second, millis);
}

std::optional<double> parseDecimal(std::string_view text, const LocaleSettings& locale) {
  const std::string_view input = trimBlanks(text);
  // Normalise to the form std::from_chars reads, accepting only sign, digits, one
  // decimal separator and an exponent: no thousands separators, no "inf" or "nan".
  std::string normal;
  std::size_t pos = 0;
  if (pos < input.size() && (input[pos] == '+' || input[pos] == '-')) {
    // A leading plus is dropped because std::from_chars does not accept one there.
    if (input[pos] == '-') normal += '-';
    ++pos;
  }
  std::size_t mantissaDigits = 0;
  bool seenPoint = false;
  for (; pos < input.size(); ++pos) {
    const char c = input[pos];
    if (isDigitChar(c)) {
      normal += c;
      ++mantissaDigits;
    } else if ((c == locale.decimalSeparator || c == '.') && !seenPoint) {
      normal += '.';
      seenPoint = true;
    } else {
      // A second separator or other character ends the mantissa; unless it starts an exponent, the
      // end check below refuses the input, as with "1,234" in en-US.
      break;
    }
  }
  // Refuses an empty text, a lone sign and a lone separator, while ".5" and "5." pass.
  if (mantissaDigits == 0) return std::nullopt;
  if (pos < input.size() && (input[pos] == 'e' || input[pos] == 'E')) {
    normal += 'e';
    ++pos;
    if (pos < input.size() && (input[pos] == '+' || input[pos] == '-')) normal += input[pos++];
    std::size_t exponentDigits = 0;
    while (pos < input.size() && isDigitChar(input[pos])) {
      normal += input[pos++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (pos != input.size()) return std::nullopt;
  double value = 0;
  // std::from_chars ignores the process locale, hence the '.' in `normal`: with a decimal comma,
  // "-2,5e+3" arrives as "-2.5e+3" and gives -2500. A value out of range, such as "1e400", is
  // reported as an error and ends in nullopt.
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace util
