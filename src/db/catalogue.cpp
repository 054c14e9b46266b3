// Name matching and type classification for catalogue entries.
#include "db/catalogue.h"

#include <cctype>

namespace db {

namespace {
// ASCII only, whatever the process locale: names of tables and columns are ASCII.
constexpr char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
}  // namespace

// Works on a copy, so the caller's text is untouched. Bytes outside A-Z pass through unchanged,
// including those of multi-byte characters, so the length stays the same.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = foldAscii(c);
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Letters differ in case by the 0x20 bit only; anything else must match exactly.
    const char x = a[i], y = b[i];
    // Equal bytes skip the folding. Both sides go through foldAscii, so '[' and '{', which also
    // differ by 0x20, stay different.
    if (x != y && foldAscii(x) != foldAscii(y)) return false;
  }
  return true;
}

const ColumnInfo* TableInfo::findColumn(std::string_view column) const {
  for (const ColumnInfo& c : columns) {
    // The pointer leads into `columns`: it holds only while this TableInfo lives and the vector is
    // not changed.
    if (equalsIgnoreCase(c.name, column)) return &c;
  }
  return nullptr;
}

const IndexInfo* TableInfo::findIndex(std::string_view index) const {
  const std::string prefixed = name + "_" + std::string(index);
  for (const IndexInfo& i : indexes) {
    // In a table named "orders", both "date" and "orders_date" find the index "orders_date". The
    // first match in list order wins.
    if (equalsIgnoreCase(i.name, index) || equalsIgnoreCase(i.name, prefixed)) return &i;
  }
  return nullptr;
}

const ColumnInfo* TableInfo::identityColumn() const {
  for (const ColumnInfo& c : columns) {
    if (c.identity) return &c;
  }
  return nullptr;
}

// Searches for words inside the declared type, and the first branch that matches decides, so the
// order of the tests matters.
void classifyDeclaredType(ColumnInfo& column) {
  const std::string type = lowerAscii(column.declaredType);
  const auto has = [&](std::string_view word) { return type.find(word) != std::string::npos; };
  // Clears a limit left by an earlier call; only the text branch sets one.
  column.maxLength.reset();
  // Must come before the next two tests, since "datetime" contains "date" and both words contain
  // "time".
  if (has("timestamp") || has("datetime")) {
    column.kind = ValueKind::kDateTime;
  } else if (has("date")) {
    column.kind = ValueKind::kDate;
  } else if (has("time")) {
    column.kind = ValueKind::kTime;
  } else if (has("bool")) {
    column.kind = ValueKind::kBoolean;
  } else if (has("int")) {
    column.kind = ValueKind::kInteger;
  } else if (has("char") || has("text") || has("clob")) {
    column.kind = ValueKind::kText;
    const auto open = type.find('(');
    // When there is no '(', `open` is npos and this search finds nothing either.
    const auto close = type.find(')', open);
    if (open != std::string::npos && close != std::string::npos) {
      int length = 0;
      // Stops at the first non-digit: "varchar(15)" gives 1, then 15. Without leading digits the
      // length stays 0 and the column counts as unlimited.
      for (std::size_t i = open + 1; i < close && std::isdigit(static_cast<unsigned char>(type[i])); ++i) {
        length = length * 10 + (type[i] - '0');
      }
      if (length > 0) column.maxLength = length;
    }
  } else if (has("blob") || has("bytea")) {
    column.kind = ValueKind::kBlob;
  } else if (has("real") || has("floa") || has("doub") || has("numeric") || has("decimal")) {
    column.kind = ValueKind::kDecimal;
  } else {
    // A type that matches no word, or an empty one, is read as text without a limit.
    column.kind = ValueKind::kText;
  }
}

}  // namespace db
