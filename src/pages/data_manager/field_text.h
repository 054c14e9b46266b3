// The data manager's fields: the text a stored value is shown as, and the value a typed
// text stands for, by the kind of its column and the server's locale.
#pragma once

#include <string>
#include <string_view>

#include "db/catalogue.h"
#include "db/value.h"
#include "util/locale.h"

namespace pages {

// Dates in the short date format, times in the short time format, dates with times as
// both, decimals with the decimal separator, booleans "True"/"False", null as "".
std::string DataFieldText(const db::Value& value, const util::LocaleSettings& locale);

// The value of a text typed into a field of `column`: null for an empty (or blank) text
// except in text columns, where the text is kept as typed. Throws std::invalid_argument
// naming the text and the column (as `caption`, the name shown for it) when it is not of
// the column's form.
db::Value DataFieldValue(std::string_view text, const db::ColumnInfo& column, const util::LocaleSettings& locale,
                         std::string_view caption);

}  // namespace pages
