// The portable SQL literal forms.
#include "util/sql_literal.h"

#include "util/sql_text.h"

namespace util {

// Wraps the text forms from sql_text in the DATE, TIME or TIMESTAMP keyword and quotes; texts and
// booleans pass straight through.
std::string SqlLiteralDialect::text(std::string_view value) const { return quoteSqlText(value); }

std::string SqlLiteralDialect::date(Date value) const { return "DATE '" + DateToSQL(value) + "'"; }

std::string SqlLiteralDialect::time(Time value) const { return "TIME '" + TimeToSQL(value) + "'"; }

std::string SqlLiteralDialect::timestamp(const DateTime& value) const {
  return "TIMESTAMP '" + DateTimeToSQLMinutes(value) + "'";
}

std::string SqlLiteralDialect::boolean(bool value) const { return BoolToText(value); }

const SqlLiteralDialect& SqlLiteralDialect::standard() {
  // Built once on first use, even with several threads, and kept until the program ends, so the
  // returned reference stays valid.
  static const SqlLiteralDialect instance;
  return instance;
}

}  // namespace util
