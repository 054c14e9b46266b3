// The functions report templates call: the six user functions every session registers
// (FormatTime, FormatDate, FormatCurr, FormatDec, ExpandFreq, FirstWord) and a few
// built-in ones, with the text form values are printed in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"
#include "util/date.h"
#include "util/locale.h"

namespace session {
class ReportFunctionRegistry;
}

namespace reports {

// Immutable once made; safe to share between the layout and the drawing of one report.
class FunctionLibrary {
 public:
  // `registered`: the user functions the session registered (all six when null); a template
  // may call only those. `locale` and `currencySymbol` are the server's.
  FunctionLibrary(util::LocaleSettings locale, std::string currencySymbol,
                  const session::ReportFunctionRegistry* registered = nullptr);

  // Whether a template may call `name` (without regard to case): a registered user
  // function or one of Upper, Lower, Trim, Length, Copy, Str, FormatDateTime, HoursBetween.
  // (IIf and the aggregates Sum, Count, Avg, Min, Max are worked out by the evaluator.)
  bool knows(std::string_view name) const;
  // Calls it. Throws std::invalid_argument naming the function for an unknown name or a
  // wrong number of arguments.
  db::Value call(std::string_view name, const std::vector<db::Value>& args) const;

  // How a value is printed: dates in the short date format, times in the short time
  // format, a date with a time as both (the date alone at midnight), decimals with the
  // locale's decimal separator, booleans "True"/"False", null as nothing.
  std::string displayText(const db::Value& value) const;
  // The number a value stands for: numbers as they are, texts read in the locale's number
  // format (0 when they are no number), booleans 1/0, dates as day numbers, null 0.
  double number(const db::Value& value) const;
  // The date and time a value stands for (dates at midnight, times on day 0, numbers as
  // day numbers with a fraction, texts in the stored ISO forms); nullopt for null, empty
  // or unreadable values.
  std::optional<util::DateTime> dateTime(const db::Value& value) const;

  const util::LocaleSettings& locale() const { return locale_; }
  const std::string& currencySymbol() const { return currencySymbol_; }

 private:
  util::LocaleSettings locale_;
  std::string currencySymbol_;
  std::vector<std::string> userFunctions_;
};

// `value` rounded to four decimals and then to two (halves away from zero), written with the
// thousands separator every three digits and the decimal separator: "#,##0.00".
std::string formatTwoDecimals(double value, char thousandSeparator, char decimalSeparator);

}  // namespace reports
