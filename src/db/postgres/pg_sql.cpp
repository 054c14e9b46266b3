// Parameter markers, password-free URLs and the text forms PostgreSQL exchanges.
#include "db/postgres/pg_sql.h"

#include <cctype>
#include <charconv>

#include "db/catalogue.h"
#include "db/error.h"
#include "util/ascii.h"

namespace db::pg {
namespace {

// Converts SQL and values between the program's forms and the text PostgreSQL reads and writes.
// translateParameters() walks a statement once, numbers its markers as $1, $2 and so on, and
// copies quoted text and comments unchanged. inputText() writes a value for the server and
// appendCopyField() escapes that text for COPY; fromResultText() goes the other way and picks a
// parser by type OID. redactUrl() hides passwords in a URL that is to be shown.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Copies a quoted stretch (quote char q, doubled q inside) starting at sql[i]; returns the index after it.
std::size_t copyQuoted(std::string_view sql, std::size_t i, char q, std::string& out) {
  // A doubled quote is data, not the end: all seven characters of 'it''s' are copied. When the
  // closing quote is missing, the rest of the text is copied.
  out += sql[i++];
  while (i < sql.size()) {
    out += sql[i];
    if (sql[i] == q) {
      if (i + 1 < sql.size() && sql[i + 1] == q) {
        out += sql[++i];
      } else {
        return i + 1;
      }
    }
    ++i;
  }
  return i;
}

// "2008-03-07 07:30:00.123456+01" -> "2008-03-07 07:30:00.123": a time zone is dropped
// (the values are wall-clock times) and fractions are cut or padded to milliseconds.
std::string normaliseClockText(std::string_view text) {
  std::string out(text);
  const auto colon = out.find(':');
  if (colon == std::string::npos) return out;
  // The search for a sign begins at the colon, because the dashes of a date stand before it.
  const auto zone = out.find_first_of("+-", colon);
  if (zone != std::string::npos) out.erase(zone);
  const auto dot = out.find('.', colon);
  if (dot != std::string::npos) {
    // Digits are cut, not rounded: .1239 gives .123 and .5 gives .500. When the three digits kept
    // are zeros, the fraction is left out.
    std::string fraction = out.substr(dot + 1, 3);
    while (fraction.size() < 3) fraction += '0';
    out = out.substr(0, dot) + (fraction == "000" ? "" : "." + fraction);
  }
  return out;
}

}  // namespace

TranslatedSql translateParameters(std::string_view sql) {
  TranslatedSql result;
  std::string& out = result.text;
  out.reserve(sql.size() + 16);
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      i = copyQuoted(sql, i, c, out);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const auto end = sql.find('\n', i);
      const auto stop = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const auto end = sql.find("*/", i + 2);
      const auto stop = end == std::string_view::npos ? sql.size() : end + 2;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      // A cast such as x::date is copied as a pair, or its second colon would be taken for the
      // start of a named marker.
      out += "::";
      i += 2;
    } else if (c == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) && (i == 0 || !isNameChar(sql[i - 1]))) {
      // Reached only when the colon does not follow a name character, so the one in a:b is copied
      // as it is.
      std::size_t end = i + 1;
      while (end < sql.size() && isNameChar(sql[end])) ++end;
      const std::string name(sql.substr(i + 1, end - i - 1));
      int number = 0;
      // A name seen before keeps its number: ":a, :b, :a" becomes "$1, $2, $1".
      for (std::size_t k = 0; k < result.names.size(); ++k) {
        if (result.names[k] == name) number = static_cast<int>(k + 1);
      }
      if (number == 0) {
        result.names.push_back(name);
        number = ++result.parameterCount;
      }
      out += "$" + std::to_string(number);
      i = end;
    } else if (c == '?') {
      std::size_t end = i + 1;
      while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) ++end;
      // A numbered marker keeps its number, and a bare one takes the next after the highest so
      // far: "?, ?3, ?" becomes "$1, $3, $4".
      int number = 0;
      if (end > i + 1) {
        std::from_chars(sql.data() + i + 1, sql.data() + end, number);
      } else {
        number = result.parameterCount + 1;
      }
      // Skipped numbers get empty names, so that names stays as long as parameterCount and the
      // entry at k belongs to parameter k + 1.
      while (result.parameterCount < number) {
        result.names.emplace_back();
        ++result.parameterCount;
      }
      out += "$" + std::to_string(number);
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return result;
}

std::string redactUrl(std::string_view url) {
  std::string out(url);
  const auto scheme = out.find("://");
  if (scheme != std::string::npos) {
    const auto hostStart = scheme + 3;
    const auto at = out.find('@', hostStart);
    const auto slash = out.find('/', hostStart);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      const auto colon = out.find(':', hostStart);
      // A colon behind the @ belongs to the port, so only one before it marks a password.
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // The lower-case copy is made anew each time, because a replacement can change the length and
  // shift later positions.
  for (std::size_t pos = 0; (pos = lowerAscii(out).find("password=", pos)) != std::string::npos;) {
    const auto valueStart = pos + 9;
    auto valueEnd = out.find_first_of("& ", valueStart);
    if (valueEnd == std::string::npos) valueEnd = out.size();
    out.replace(valueStart, valueEnd - valueStart, "***");
    // Goes on behind the three stars, so the same parameter is not found again.
    pos = valueStart + 3;
  }
  return out;
}

std::string inputText(const Value& value) {
  switch (value.kind()) {
    case ValueKind::kBoolean: return value.boolean() ? "true" : "false";
    case ValueKind::kBlob: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string out = "\\x";
      for (std::uint8_t b : value.asBlob()) {
        // The high four bits come first: a byte of 47 is written as 2f.
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      return out;
    }
    case ValueKind::kDecimal: {
      const double d = value.decimal();
      // NaN is the only value unequal to itself, and beyond the largest finite double lie only the
      // infinities. PostgreSQL reads these three spellings.
      if (d != d) return "NaN";
      if (d > 1.7976931348623157e308) return "Infinity";
      if (d < -1.7976931348623157e308) return "-Infinity";
      return value.asText();
    }
    default: return value.asText();
  }
}

void appendCopyField(std::string& row, const Value& value) {
  // Null is written as a bare \N. A text value of \N has its backslash doubled below, so the two
  // stay distinct.
  if (value.isNull()) {
    row += "\\N";
    return;
  }
  for (char c : inputText(value)) {
    switch (c) {
      // Tabs and line ends separate fields and rows in COPY text, so inside a value they must be
      // escaped; the backslash is doubled because it begins an escape.
      case '\\': row += "\\\\"; break;
      case '\t': row += "\\t"; break;
      case '\n': row += "\\n"; break;
      case '\r': row += "\\r"; break;
      default: row += c;
    }
  }
}

Value fromResultText(unsigned int typeOid, std::string_view text) {
  switch (typeOid) {
    case 16: return Value(text == "t");  // bool
    case 20:
    case 21:
    case 23:
    case 26: {  // int8, int2, int4, oid
      std::int64_t v = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole text must have been read: 12 becomes an integer, while a number too large for 64
      // bits falls through and is returned as text.
      if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return Value(v);
      break;
    }
    case 700:
    case 701:
    case 1700: {  // float4, float8, numeric
      double v = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return Value(v);
      break;
    }
    case 1082:  // date
      if (auto d = util::Date::parseIso(text)) return Value(*d);
      break;
    case 1083:
    case 1266: {  // time, timetz
      if (auto t = util::Time::parseIso(text)) return Value(*t);
      // When parseIso() does not take the text, the zone is dropped, the fraction cut and the
      // conversion left to Value. Its error is swallowed, so the original text is returned
      // instead.
      const Value raw(normaliseClockText(text));
      try {
        return Value(raw.asTime());
      } catch (const Error&) {
      }
      break;
    }
    case 1114:
    case 1184:  // timestamp, timestamptz
      if (auto dt = util::DateTime::parseIso(text)) return Value(*dt);
      if (auto dt = util::DateTime::parseIso(normaliseClockText(text))) return Value(*dt);
      break;
    case 17: {  // bytea, hex output
      if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x') {
        Blob blob;
        // Two digits make a byte: 2f gives 2 * 16 + 15 = 47. With nothing after the prefix the
        // blob is empty.
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
          blob.push_back(static_cast<std::uint8_t>(util::hexDigitValue(text[i]) * 16 + util::hexDigitValue(text[i + 1])));
        }
        return Value(std::move(blob));
      }
      break;
    }
    default: break;
  }
  // Types not listed, and texts that could not be parsed as their type, come back as text and not
  // as an error.
  return Value(text);
}

}  // namespace db::pg
