// The fixed text forms in which values are written into SQL statements. They never
// depend on the locale: dates use "-", times ":", decimals ".".
#pragma once

#include <string>
#include <string_view>

#include "util/date.h"

namespace util {

// "2008-03-07".
std::string DateToSQL(Date value);
// "07:30:00" (24-hour, two digits each).
std::string TimeToSQL(Time value);
// "2008-03-07 07:30:00.000" (milliseconds with three digits).
std::string DateTimeToSQL(const DateTime& value);
// "2008-03-07 07:30" (seconds and milliseconds left out, not rounded).
std::string DateTimeToSQLMinutes(const DateTime& value);
// Fixed notation with 2 decimals and no thousands separators: 1234.5 gives "1234.50",
// whatever the locale. Throws std::invalid_argument for infinities and NaN, which no
// SQL literal can hold.
std::string NumberToSQL(double value);
// "True" or "False".
std::string BoolToText(bool value);
// `sqlValue`, or "null" when it is empty. The argument must already be an SQL literal
// (a quoted text, a number): it is put into statements as it stands.
std::string NullIfEmpty(std::string_view sqlValue);
// `sqlValue`, or "0" when it is empty. The same caution as NullIfEmpty.
std::string ZeroIfEmpty(std::string_view sqlValue);
// The text as an SQL string literal: enclosed in single quotes with every single quote
// doubled ("O'Hara" gives 'O''Hara'). This is the one form a typed text may take in a statement.
std::string quoteSqlText(std::string_view text);

}  // namespace util
