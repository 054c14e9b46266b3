// Text conversions for PostgreSQL: parameter markers, URLs shown in messages, COPY
// rows and values read back from result text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db::pg {

struct TranslatedSql {
  std::string text;                // with $1, $2, ... in place of ? and :name
  int parameterCount = 0;
  std::vector<std::string> names;  // names[i] is the name of $(i+1), empty for a `?`
};

// Replaces `?`, `?N` and `:name` parameter markers by $n, leaving quoted texts, quoted
// names, comments and `::` casts alone. A name used twice gets the same $n.
TranslatedSql translateParameters(std::string_view sql);

// The URL with its password (user:password@ or password=...) replaced by "***".
std::string redactUrl(std::string_view url);

// A value in PostgreSQL's text input form (the form parameters and COPY rows carry).
std::string inputText(const Value& value);
// Appends a value to a COPY ... FROM STDIN row in text format (\N for null, escapes).
void appendCopyField(std::string& row, const Value& value);

// A value of a result column from its type OID and its text.
Value fromResultText(unsigned int typeOid, std::string_view text);

}  // namespace db::pg
