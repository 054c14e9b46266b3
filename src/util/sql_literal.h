// How values are written into SQL text. The default forms are the portable ones every
// statement in the system uses (DATE '2008-03-07', TIME '07:30:00', True/False, quoted
// texts with quotes doubled); a database backend derives from SqlLiteralDialect to
// render the same values in its own form, so statements keep their shape on every backend.
// A literal carries no spaces around it: "StartDate>=" + date(d) is already valid SQL,
// and callers add the spacing their statement needs.
#pragma once

#include <string>
#include <string_view>

#include "util/date.h"

namespace util {

class SqlLiteralDialect {
 public:
  virtual ~SqlLiteralDialect() = default;
  // 'text' with every single quote doubled.
  virtual std::string text(std::string_view value) const;
  // DATE '2008-03-07'
  virtual std::string date(Date value) const;
  // TIME '07:30:00'
  virtual std::string time(Time value) const;
  // TIMESTAMP '2008-03-07 07:30' (minute precision, as booking occurrences use)
  virtual std::string timestamp(const DateTime& value) const;
  // True / False
  virtual std::string boolean(bool value) const;

  // The portable forms above.
  static const SqlLiteralDialect& standard();
};

}  // namespace util
