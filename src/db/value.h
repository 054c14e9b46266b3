// One value read from or written to a database column: null, integer, decimal, text,
// date, time of day, date with time, boolean or blob.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/date.h"

namespace db {

using Blob = std::vector<std::uint8_t>;

enum class ValueKind { kNull, kInteger, kDecimal, kText, kDate, kTime, kDateTime, kBoolean, kBlob };

class Value {
 public:
  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(double v) : v_(v) {}
  Value(bool v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(util::Date v) : v_(v) {}
  Value(util::Time v) : v_(v) {}
  Value(util::DateTime v) : v_(v) {}
  Value(Blob v) : v_(std::move(v)) {}

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool isNull() const { return kind() == ValueKind::kNull; }

  // Conversions, lenient the way column readers need them: null gives 0, 0.0, "",
  // day 0, midnight or false; a text is parsed (ISO forms for dates and times, "True"/
  // "False"/"1"/"0" for booleans). A value that cannot convert throws db::Error naming it.
  std::int64_t asInteger() const;
  double asDecimal() const;
  bool asBoolean() const;
  util::Date asDate() const;       // also the date part of a DateTime
  util::Time asTime() const;       // also the time part of a DateTime
  util::DateTime asDateTime() const;  // a Date gives its midnight
  // Text form: texts as they are, numbers in C locale (decimals shortest round-trip),
  // dates "YYYY-MM-DD", times "HH:MM:SS", date-times "YYYY-MM-DD HH:MM:SS" (".zzz" added
  // when the milliseconds are not 0), booleans "True"/"False", blobs as their bytes.
  std::string asText() const;
  const Blob& asBlob() const;  // throws unless a blob

  // Exact comparison of kind and content (an integer 1 differs from a decimal 1.0).
  bool operator==(const Value&) const = default;

  // Direct access for code that switches on kind(); undefined unless the kind matches.
  std::int64_t integer() const { return std::get<std::int64_t>(v_); }
  double decimal() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }
  util::Date date() const { return std::get<util::Date>(v_); }
  util::Time time() const { return std::get<util::Time>(v_); }
  util::DateTime dateTime() const { return std::get<util::DateTime>(v_); }
  bool boolean() const { return std::get<bool>(v_); }

 private:
  // The order of the alternatives follows ValueKind.
  std::variant<std::monostate, std::int64_t, double, std::string, util::Date, util::Time, util::DateTime, bool,
               Blob>
      v_;
};

// "YYYY-MM-DD HH:MM:SS", with ".zzz" only when the milliseconds are not 0: the stored
// text form of times and date-times, which sorts in time order.
std::string storedTimeText(util::Time value);
std::string storedDateTimeText(const util::DateTime& value);

// A short name of the kind for messages ("integer", "date", ...).
const char* kindName(ValueKind kind);

}  // namespace db
