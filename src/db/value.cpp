// Conversions between the kinds of db::Value.
#include "db/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "db/error.h"

namespace db {
namespace {

// Shared exit of the conversions below: a case that cannot give a result breaks out of its switch
// and ends here. The value is quoted through asText(), which handles each kind itself and does not
// come back here, so there is no recursion; a blob is only named, since its bytes may not be
// printable. Text "abc" read by asInteger() gives: cannot read text value 'abc' as an integer.
[[noreturn]] void cannotConvert(const Value& value, const char* target) {
  std::string shown = value.kind() == ValueKind::kBlob ? "a blob" : "'" + value.asText() + "'";
  throw Error("cannot read " + std::string(kindName(value.kind())) + " value " + shown + " as " + target);
}

// Strips spaces and tabs only, so a line break stays and makes the parse fail. The result points
// into the caller's characters and must not outlive them.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Without a precision argument to_chars writes the shortest digits that read back as the same
// double, whatever the locale: 0.1 gives "0.1". That form fits easily in 64 characters, so the
// error code is not looked at; no terminator is written, hence the length from result.ptr.
std::string decimalText(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// Padding to three digits keeps stored texts in time order and matches what asTime() reads back: 7
// gives ".007". The buffer has room for the point, three digits and the terminator.
std::string millisSuffix(int millis) {
  if (millis == 0) return {};
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, ".%03d", millis);
  return buffer;
}

}  // namespace

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::kNull: return "null";
    case ValueKind::kInteger: return "integer";
    case ValueKind::kDecimal: return "decimal";
    case ValueKind::kText: return "text";
    case ValueKind::kDate: return "date";
    case ValueKind::kTime: return "time";
    case ValueKind::kDateTime: return "date-time";
    case ValueKind::kBoolean: return "boolean";
    case ValueKind::kBlob: return "blob";
  }
  // Reached only by a number outside the enumerators; with no default case, compilers can warn
  // when a new kind is not named above.
  return "unknown";
}

std::string storedTimeText(util::Time value) { return value.iso() + millisSuffix(value.millisecond()); }

std::string storedDateTimeText(const util::DateTime& value) {
  return value.iso() + millisSuffix(value.time().millisecond());
}

std::int64_t Value::asInteger() const {
  switch (kind()) {
    case ValueKind::kNull: return 0;
    case ValueKind::kInteger: return integer();
    case ValueKind::kBoolean: return boolean() ? 1 : 0;
    case ValueKind::kDecimal: {
      const double d = decimal();
      // Only whole numbers pass: 3.0 gives 3, while 3.5 throws. The bound lies just under 2^63,
      // about 9.223e18, because casting a double beyond the range of int64 is undefined.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
      break;
    }
    case ValueKind::kText: {
      const std::string_view s = trimmed(text());
      std::int64_t out = 0;
      const auto result = std::from_chars(s.data(), s.data() + s.size(), out);
      // The number must fill the whole trimmed text: "12" passes, but "12a", "+12" and a blank
      // text throw. A number too large for 64 bits is reported in ec and throws too.
      if (!s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size()) return out;
      break;
    }
    default: break;
  }
  cannotConvert(*this, "an integer");
}

double Value::asDecimal() const {
  switch (kind()) {
    case ValueKind::kNull: return 0.0;
    // Beyond 2^53 not every integer has an exact double, so large values may be rounded.
    case ValueKind::kInteger: return static_cast<double>(integer());
    case ValueKind::kDecimal: return decimal();
    case ValueKind::kBoolean: return boolean() ? 1.0 : 0.0;
    case ValueKind::kText: {
      const std::string_view s = trimmed(text());
      double out = 0;
      const auto result = std::from_chars(s.data(), s.data() + s.size(), out);
      // from_chars expects a point whatever the locale, so "1,5" stops at the comma and throws,
      // while "1e3" gives 1000.
      if (!s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size()) return out;
      break;
    }
    default: break;
  }
  cannotConvert(*this, "a decimal number");
}

bool Value::asBoolean() const {
  switch (kind()) {
    case ValueKind::kNull: return false;
    case ValueKind::kBoolean: return boolean();
    case ValueKind::kInteger: return integer() != 0;
    case ValueKind::kText: {
      const std::string_view s = trimmed(text());
      if (s == "1" || s == "t" || s == "T" || s == "true" || s == "True" || s == "TRUE") return true;
      // A blank text counts as false here, although the number conversions reject it. Spellings
      // outside these two lists, such as "yes", throw.
      if (s == "0" || s == "f" || s == "F" || s == "false" || s == "False" || s == "FALSE" || s.empty()) return false;
      break;
    }
    default: break;
  }
  cannotConvert(*this, "a boolean");
}

util::Date Value::asDate() const {
  switch (kind()) {
    case ValueKind::kNull: return util::Date();
    case ValueKind::kDate: return date();
    case ValueKind::kDateTime: return dateTime().date();
    case ValueKind::kText: {
      if (auto d = util::Date::parseIso(trimmed(text()))) return *d;
      if (auto dt = util::DateTime::parseIso(trimmed(text()))) return dt->date();
      break;
    }
    default: break;
  }
  cannotConvert(*this, "a date");
}

util::Time Value::asTime() const {
  switch (kind()) {
    case ValueKind::kNull: return util::Time();
    case ValueKind::kTime: return time();
    case ValueKind::kDateTime: return dateTime().time();
    case ValueKind::kText: {
      const std::string_view s = trimmed(text());
      // A full date-time is tried first, on the uncut text, and gives its time part.
      if (auto dt = util::DateTime::parseIso(s)) return dt->time();
      // "HH:MM:SS.zzz": the fraction is not part of Time::parseIso's forms.
      const auto dot = s.find('.');
      // Without a point, dot is npos and substr keeps the whole text.
      if (auto t = util::Time::parseIso(s.substr(0, dot))) {
        if (dot == std::string_view::npos) return *t;
        const std::string_view fraction = s.substr(dot + 1);
        int millis = 0;
        const auto r = std::from_chars(fraction.data(), fraction.data() + fraction.size(), millis);
        // The fraction must be three characters long and parsed to its end, so ".5" and ".1234"
        // throw instead of being read at the wrong scale. "12:30:05.250" adds 250 to the
        // milliseconds of 12:30:05.
        if (fraction.size() == 3 && r.ptr == fraction.data() + 3) return util::Time(t->millis() + millis);
      }
      break;
    }
    default: break;
  }
  cannotConvert(*this, "a time of day");
}

util::DateTime Value::asDateTime() const {
  switch (kind()) {
    case ValueKind::kNull: return util::DateTime();
    case ValueKind::kDateTime: return dateTime();
    case ValueKind::kDate: return util::DateTime(date(), util::Time());
    case ValueKind::kText: {
      if (auto dt = util::DateTime::parseIso(trimmed(text()))) return *dt;
      // A text holding only a date gets midnight, as a value of kind date does above.
      if (auto d = util::Date::parseIso(trimmed(text()))) return util::DateTime(*d, util::Time());
      break;
    }
    default: break;
  }
  cannotConvert(*this, "a date and time");
}

std::string Value::asText() const {
  switch (kind()) {
    case ValueKind::kNull: return {};
    case ValueKind::kInteger: return std::to_string(integer());
    case ValueKind::kDecimal: return decimalText(decimal());
    case ValueKind::kText: return text();
    case ValueKind::kDate: return date().iso();
    case ValueKind::kTime: return storedTimeText(time());
    case ValueKind::kDateTime: return storedDateTimeText(dateTime());
    case ValueKind::kBoolean: return boolean() ? "True" : "False";
    case ValueKind::kBlob: {
      // The bytes are copied unchanged, zero bytes included, so the result need not be readable
      // text.
      const Blob& b = std::get<Blob>(v_);
      return std::string(b.begin(), b.end());
    }
  }
  return {};
}

const Blob& Value::asBlob() const {
  // Null throws here too, unlike in the other conversions, as there is no blob to refer to. The
  // returned reference lasts only as long as this Value keeps its content.
  if (kind() != ValueKind::kBlob) cannotConvert(*this, "a blob");
  return std::get<Blob>(v_);
}

}  // namespace db
