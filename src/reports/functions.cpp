// The report functions and the printed form of values.
#include "reports/functions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <glib.h>

#include "engine/describe_freq.h"
#include "session/report_functions.h"
#include "util/ascii.h"
#include "util/encoding.h"
#include "util/text.h"

namespace reports {
namespace {

// Runs the function calls of a template and turns values into the text, number or moment a
// function needs. A call is checked against the registered user functions and the built-in names,
// then dispatched on its upper-cased name, and each branch checks its argument count before it
// converts the arguments. The conversions lean on one another: number sends dates and times to
// dateTime, and dateTime sends numeric kinds to number, so neither can loop back. The state is set
// once in the constructor and only read afterwards.
constexpr std::string_view kBuiltIns[] = {"Upper", "Lower", "Trim", "Length", "Copy", "Str", "FormatDateTime",
                                          "HoursBetween"};

// Must run before a branch indexes args, since the branches read args[0] to args[2] with no bounds
// check of their own. The message keeps the spelling the template used.
void requireArguments(std::string_view name, const std::vector<db::Value>& args, std::size_t count) {
  if (args.size() != count) {
    throw std::invalid_argument(std::string(name) + " takes " + std::to_string(count) +
                                (count == 1 ? " argument" : " arguments") + ", not " + std::to_string(args.size()));
  }
}

// Maps letters beyond ASCII too, so the result can differ in length from the input: "ß" in upper
// case is "SS".
std::string glibCase(const std::string& text, bool upper) {
  gchar* converted = upper ? g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()))
                           : g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  // GLib hands over a buffer the caller must release, so it is copied into a string and freed with
  // g_free.
  std::string result(converted);
  g_free(converted);
  return result;
}

// The characters (code points) of `text` from `start` (1-based), at most `count` of them.
std::string copyCodePoints(const std::string& text, std::int64_t start, std::int64_t count) {
  // A start of 0 or less counts as 1 and does not shorten the count: start -5 with count 2 on
  // "abc" gives "ab".
  if (start < 1) start = 1;
  if (count <= 0) return {};
  std::size_t at = 0;
  // Bytes are stepped over by whole sequences so that a character is not cut in two. For "añb" and
  // start 3 the steps are 1 and 2 bytes, which puts `at` on the "b". The size check also ends the
  // loop early for a huge start.
  for (std::int64_t skipped = 1; skipped < start && at < text.size(); ++skipped) {
    at += util::utf8SequenceLength(text, at);
  }
  std::size_t end = at;
  for (std::int64_t taken = 0; taken < count && end < text.size(); ++taken) end += util::utf8SequenceLength(text, end);
  return text.substr(at, end - at);
}

// Day numbers of 0001-01-01 and 9999-12-31 (day 0 is 1899-12-30).
constexpr double kFirstDayNumber = -693'593;
constexpr double kLastDayNumber = 2'958'465;

// `value` cut to a whole number, held within +-2^53 (NaN is 0), so that no cast overflows.
std::int64_t wholeNumberWithin(double value) {
  constexpr double kLimit = 9'007'199'254'740'992.0;
  // NaN has to be caught first, because clamp lets it through and casting it is undefined.
  // Infinities need no such test: clamp brings them to the limit, which Copy then treats as a very
  // large position or count.
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

// Below this the amount in ten-thousandths stays below 2^53, where a double holds every
// whole number.
constexpr double kExactTenThousandthsLimit = 9'007'199'254'740'992.0 / 10'000.0;

}  // namespace

// Rounds the magnitude to whole hundredths, writes the digits, then adds sign and separators. For
// 1234567.891 the ten-thousandths are 12345678910, the hundredths 123456789, and with ',' and '.'
// the result is "1,234,567.89".
std::string formatTwoDecimals(double value, char thousandSeparator, char decimalSeparator) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::string whole;
  std::int64_t cents = 0;
  if (magnitude < kExactTenThousandthsLimit) {
    // Rounding the four-decimal integer keeps halves exact: 1.005 is 10050 ten-thousandths.
    const std::int64_t tenThousandths = std::llround(magnitude * 10000.0);
    // Adding half of 100 before the integer division rounds halves up, and as this is the
    // magnitude, away from zero: 10050 becomes 101, or 1.01. Rounding twice shows in 0.00496,
    // which is first 50 ten-thousandths and then 0.01.
    const std::int64_t rounded = (tenThousandths + 50) / 100;
    whole = std::to_string(rounded / 100);
    cents = rounded % 100;
  } else {
    // Larger amounts are split first, so that the fraction stays exact and the whole part is
    // written digit for digit (up to 309 digits) instead of through a 64-bit integer.
    double wholePart = std::floor(magnitude);
    const std::int64_t rounded = (std::llround((magnitude - wholePart) * 10000.0) + 50) / 100;
    cents = rounded % 100;
    // A fraction of .9999 gives (9999 + 50) / 100 = 100 hundredths; cents is then 0 and the one
    // must be carried into the whole part.
    if (rounded == 100) wholePart += 1.0;
    char digits[std::numeric_limits<double>::max_exponent10 + 2];
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    const auto written = std::to_chars(digits, digits + sizeof digits, wholePart, std::chars_format::fixed, 0);
    whole.assign(digits, written.ptr);
  }
  std::string grouped;
  grouped.reserve(whole.size() + whole.size() / 3 + 4);
  // The sign is decided after rounding, so -0.001 prints as "0.00" and not "-0.00".
  if (negative && (cents != 0 || whole != "0")) grouped += '-';
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A separator goes wherever a multiple of three digits is left: in "1234567" before index 1
    // (six left) and index 4 (three left). The test for i > 0 keeps one from leading "123".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += thousandSeparator;
    grouped += whole[i];
  }
  grouped += decimalSeparator;
  grouped += static_cast<char>('0' + cents / 10);
  grouped += static_cast<char>('0' + cents % 10);
  return grouped;
}

FunctionLibrary::FunctionLibrary(util::LocaleSettings locale, std::string currencySymbol,
                                 const session::ReportFunctionRegistry* registered)
    : locale_(std::move(locale)), currencySymbol_(std::move(currencySymbol)) {
  // Names are copied and the registry pointer is not kept. An empty registry differs from a null
  // one: it leaves just the built-in functions callable.
  if (registered != nullptr) {
    for (const session::ReportFunction& function : registered->functions()) userFunctions_.push_back(function.name);
  } else {
    for (const session::ReportFunction& function : session::userReportFunctions()) {
      userFunctions_.push_back(function.name);
    }
  }
}

bool FunctionLibrary::knows(std::string_view name) const {
  for (const std::string& user : userFunctions_) {
    if (util::equalsNoCase(user, name)) return true;
  }
  for (std::string_view builtIn : kBuiltIns) {
    if (util::equalsNoCase(builtIn, name)) return true;
  }
  return false;
}

db::Value FunctionLibrary::call(std::string_view name, const std::vector<db::Value>& args) const {
  // This check is what keeps an unregistered user function from running, since the branches below
  // exist for it regardless.
  if (!knows(name)) throw std::invalid_argument("there is no function " + std::string(name));
  const std::string upper = [&] {
    std::string text(name);
    for (char& c : text) c = util::toUpperAscii(c);
    return text;
  }();
  if (upper == "FORMATTIME" || upper == "FORMATDATE") {
    requireArguments(name, args, 1);
    const auto value = dateTime(args[0]);
    if (!value) return db::Value(std::string());
    return db::Value(upper == "FORMATTIME" ? util::formatTime(value->time(), locale_)
                                           : util::formatDate(value->date(), locale_));
  }
  if (upper == "FORMATCURR" || upper == "FORMATDEC") {
    requireArguments(name, args, 1);
    const double value = number(args[0]);
    const std::string amount = formatTwoDecimals(value, locale_.thousandSeparator, locale_.decimalSeparator);
    // "NaN" or "INF" is no amount of money: it stands without the currency symbol.
    return db::Value(upper == "FORMATCURR" && std::isfinite(value) ? currencySymbol_ + amount : amount);
  }
  if (upper == "EXPANDFREQ") {
    requireArguments(name, args, 1);
    return db::Value(engine::ExpandFreq(displayText(args[0])));
  }
  if (upper == "FIRSTWORD") {
    requireArguments(name, args, 1);
    return db::Value(util::WordAt(displayText(args[0]), 1));
  }
  if (upper == "UPPER" || upper == "LOWER") {
    requireArguments(name, args, 1);
    return db::Value(glibCase(displayText(args[0]), upper == "UPPER"));
  }
  if (upper == "TRIM") {
    requireArguments(name, args, 1);
    return db::Value(std::string(util::trimBlanks(displayText(args[0]))));
  }
  if (upper == "LENGTH") {
    requireArguments(name, args, 1);
    return db::Value(static_cast<long long>(util::countCodePoints(displayText(args[0]))));
  }
  if (upper == "COPY") {
    requireArguments(name, args, 3);
    // Fractional positions are cut, not rounded: a start of 2.9 means 2.
    return db::Value(
        copyCodePoints(displayText(args[0]), wholeNumberWithin(number(args[1])), wholeNumberWithin(number(args[2]))));
  }
  if (upper == "STR") {
    requireArguments(name, args, 1);
    return db::Value(displayText(args[0]));
  }
  if (upper == "FORMATDATETIME") {
    requireArguments(name, args, 2);
    const auto value = dateTime(args[1]);
    if (!value) return db::Value(std::string());
    return db::Value(util::formatDateTime(displayText(args[0]), *value, locale_));
  }
  // HoursBetween(from, to): the hours from one moment to the other, as a decimal number.
  requireArguments(name, args, 2);
  const auto from = dateTime(args[0]);
  const auto to = dateTime(args[1]);
  // A missing moment gives null rather than 0, which would read as no time elapsed.
  if (!from || !to) return db::Value();
  // There are 3,600,000 milliseconds in an hour, so 90 minutes give 1.5. The result is negative
  // when `to` is earlier: two plain times, 22:00 and 06:00, share one day and give -16.
  return db::Value(static_cast<double>(to->totalMillis() - from->totalMillis()) / 3'600'000.0);
}

std::string FunctionLibrary::displayText(const db::Value& value) const {
  switch (value.kind()) {
    case db::ValueKind::kNull:
      return {};
    case db::ValueKind::kText:
      return value.text();
    case db::ValueKind::kDate:
      return util::formatDate(value.date(), locale_);
    case db::ValueKind::kTime:
      return util::formatTime(value.time(), locale_);
    case db::ValueKind::kDateTime: {
      const util::DateTime moment = value.dateTime();
      if (moment.time().millis() == 0) return util::formatDate(moment.date(), locale_);
      return util::formatDate(moment.date(), locale_) + " " + util::formatTime(moment.time(), locale_);
    }
    case db::ValueKind::kDecimal: {
      std::string text = value.asText();
      for (char& c : text) {
        if (c == '.') c = locale_.decimalSeparator;
      }
      return text;
    }
    default:
      return value.asText();
  }
}

double FunctionLibrary::number(const db::Value& value) const {
  switch (value.kind()) {
    case db::ValueKind::kInteger:
      return static_cast<double>(value.integer());
    case db::ValueKind::kDecimal:
      return value.decimal();
    case db::ValueKind::kBoolean:
      return value.boolean() ? 1.0 : 0.0;
    case db::ValueKind::kText:
      return util::TextToNumberOrZero(util::trimBlanks(value.text()), locale_);
    case db::ValueKind::kDate:
    case db::ValueKind::kTime:
    case db::ValueKind::kDateTime:
      // Dereferencing without a check holds because dateTime returns a value for each of these
      // three kinds.
      return dateTime(value)->toDayFraction();
    default:
      return 0.0;
  }
}

std::optional<util::DateTime> FunctionLibrary::dateTime(const db::Value& value) const {
  switch (value.kind()) {
    case db::ValueKind::kDate:
      return util::DateTime(value.date(), util::Time());
    case db::ValueKind::kTime:
      return util::DateTime(util::Date(), value.time());
    case db::ValueKind::kDateTime:
      return value.dateTime();
    case db::ValueKind::kInteger:
    case db::ValueKind::kDecimal: {
      // A number outside the years 1 to 9999 (or NaN) names no date.
      const double days = number(value);
      // The open margin of one day keeps times within the outermost days: 2958465.75 still passes.
      // The condition is written as a negated range because comparisons with NaN are false, which
      // makes NaN fail here too.
      if (!(days > kFirstDayNumber - 1 && days < kLastDayNumber + 1)) return std::nullopt;
      return util::DateTime::fromDayFraction(days);
    }
    case db::ValueKind::kText: {
      const std::string_view text = util::trimBlanks(value.text());
      // The fullest form is tried first, then a date alone, then a time alone.
      if (auto moment = util::DateTime::parseIso(text)) return moment;
      if (auto date = util::Date::parseIso(text)) return util::DateTime(*date, util::Time());
      if (auto time = util::Time::parseIso(text)) return util::DateTime(util::Date(), *time);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace reports
