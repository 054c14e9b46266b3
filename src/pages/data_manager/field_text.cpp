// Field texts of the data manager.
#include "pages/data_manager/field_text.h"

#include <charconv>
#include <stdexcept>

#include "util/ascii.h"

namespace pages {
namespace {

// Converts in both directions between stored values and field text, showing by the value's own
// kind and reading by the column's kind. Typed text is trimmed, turned into null when nothing is
// left, and then handed to the parser of its kind. Text that no parser accepts ends here, and
// since this function throws and does not return, the cases that call it last need no return of
// their own.
[[noreturn]] void notValid(std::string_view text, std::string_view caption, const char* form) {
  throw std::invalid_argument("'" + std::string(text) + "' is not a valid " + form + " for " + std::string(caption));
}

}  // namespace

std::string DataFieldText(const db::Value& value, const util::LocaleSettings& locale) {
  switch (value.kind()) {
    case db::ValueKind::kNull:
      return {};
    case db::ValueKind::kDate:
      return util::formatDate(value.date(), locale);
    case db::ValueKind::kTime:
      return util::formatTime(value.time(), locale);
    case db::ValueKind::kDateTime:
      return util::formatDate(value.dateTime().date(), locale) + " " + util::formatTime(value.dateTime().time(), locale);
    // The copy is edited in place through the reference: with ',' as the separator, "12.50" is
    // shown as "12,50".
    case db::ValueKind::kDecimal: {
      std::string text = value.asText();
      for (char& c : text) {
        if (c == '.') c = locale.decimalSeparator;
      }
      return text;
    }
    default:
      return value.asText();
  }
}

db::Value DataFieldValue(std::string_view typed, const db::ColumnInfo& column, const util::LocaleSettings& locale,
                         std::string_view caption) {
  // Must come before the trim and the test for empty text, or a text column would lose its outer
  // blanks and turn "" into null.
  if (column.kind == db::ValueKind::kText) return db::Value(typed);
  const std::string_view text = util::trimBlanks(typed);
  if (text.empty()) return db::Value();
  switch (column.kind) {
    case db::ValueKind::kInteger: {
      long long number = 0;
      // std::from_chars takes a leading minus but no plus, so a plus is stepped over: "+42" is
      // read from the '4'. Calling front() relies on the test for empty text above.
      const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
      const auto [end, error] = std::from_chars(begin, text.data() + text.size(), number);
      // The parser stops at the first character it cannot use, so "12a" gives 12 with no error and
      // is caught only by the end check. A number too large for long long is caught by the error
      // code.
      if (error != std::errc() || end != text.data() + text.size()) notValid(text, caption, "whole number");
      return db::Value(number);
    }
    case db::ValueKind::kDecimal: {
      const auto number = util::parseDecimal(text, locale);
      if (!number) notValid(text, caption, "number");
      return db::Value(*number);
    }
    case db::ValueKind::kBoolean: {
      for (std::string_view yes : {"True", "Yes", "1"}) {
        if (util::equalsNoCase(text, yes)) return db::Value(true);
      }
      for (std::string_view no : {"False", "No", "0"}) {
        if (util::equalsNoCase(text, no)) return db::Value(false);
      }
      notValid(text, caption, "boolean (True or False)");
    }
    case db::ValueKind::kDate: {
      if (auto date = util::parseDate(text, locale)) return db::Value(*date);
      // The locale's form goes first, so a text that fits both forms is read as the locale writes
      // it.
      if (auto date = util::Date::parseIso(text)) return db::Value(*date);
      notValid(text, caption, "date");
    }
    case db::ValueKind::kTime: {
      if (auto time = util::parseTime(text, locale)) return db::Value(*time);
      notValid(text, caption, "time");
    }
    case db::ValueKind::kDateTime: {
      if (auto moment = util::DateTime::parseIso(text)) return db::Value(*moment);
      // The date, then the time of day after the first blank (midnight when none).
      const std::size_t blank = text.find(' ');
      // Without a blank, substr takes npos as its length and the whole text is read as the date.
      const auto date = util::parseDate(text.substr(0, blank), locale);
      if (!date) notValid(text, caption, "date and time");
      if (blank == std::string_view::npos) return db::Value(util::DateTime(*date, util::Time()));
      // Everything after the first blank belongs to the time, so "9:30 PM" stays whole. The trim
      // removes the blank itself and further ones after it.
      const auto time = util::parseTime(util::trimBlanks(text.substr(blank)), locale);
      if (!time) notValid(text, caption, "date and time");
      return db::Value(util::DateTime(*date, *time));
    }
    default:
      notValid(text, caption, "value");
  }
}

}  // namespace pages
