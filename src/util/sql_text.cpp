// Locale-independent SQL text forms of dates, times, numbers and texts.
#include "util/sql_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace util {

// Turns single values into the text that goes into a statement, without using the locale. The date
// and time forms build on iso() and on each other, numbers go through std::to_chars, and
// quoteSqlText makes a text into a literal. The two IfEmpty functions expect a finished literal
// and quote nothing.
std::string DateToSQL(Date value) { return value.iso(); }

std::string TimeToSQL(Time value) { return value.iso(); }

std::string DateTimeToSQL(const DateTime& value) {
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03d", value.time().millisecond());
  return value.iso() + millis;
}

std::string DateTimeToSQLMinutes(const DateTime& value) {
  // Cutting after five characters drops the seconds: "07:30:59" becomes "07:30".
  return DateToSQL(value.date()) + " " + TimeToSQL(value.time()).substr(0, 5);
}

std::string NumberToSQL(double value) {
  if (!std::isfinite(value)) {
    throw std::invalid_argument("cannot write the number " + std::to_string(value) + " into SQL");
  }
  // std::to_chars ignores the locale, so no "," can appear.
  char buffer[400];
  // The largest double needs 309 digits, a sign, the point and 2 decimals, 313 characters in all,
  // so it fits the buffer.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (error != std::errc()) throw std::invalid_argument("cannot write a number this large into SQL");
  std::string text(buffer, end);
  // A small negative such as -0.001 rounds to "-0.00"; the sign is dropped so that zero has one
  // form.
  if (text == "-0.00") text = "0.00";
  return text;
}

std::string BoolToText(bool value) { return value ? "True" : "False"; }

std::string NullIfEmpty(std::string_view sqlValue) {
  return sqlValue.empty() ? std::string("null") : std::string(sqlValue);
}

std::string ZeroIfEmpty(std::string_view sqlValue) {
  return sqlValue.empty() ? std::string("0") : std::string(sqlValue);
}

std::string quoteSqlText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

}  // namespace util
