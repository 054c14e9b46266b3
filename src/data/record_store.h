// Rows of the reference tables (categories, contacts, resources, logins, status values,
// topics) read and written one record at a time by its key, for the record pages; and
// the "Resources At A Glance" selection (table RAAG) rewritten whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db {
class Connection;
}
namespace util {
struct LocaleSettings;
}

namespace data {

// A table whose rows are found by one text key column. Table and column names are the
// callers' own constants, never outside input; every value is bound as a parameter.
struct RecordTable {
  std::string_view table;
  std::string_view keyColumn;
};

// How a page field's text is stored in its column.
enum class FieldKind {
  kText,     // as typed
  kInteger,  // a whole number, optionally signed
  kDecimal,  // a decimal number in the server's number format (or with ".")
  kBoolean,
  kColor,    // a colour value, a colour name or #RRGGBB (colorFromText), stored as the value
};

struct ColumnValue {
  ColumnValue(std::string_view column, db::Value value) : column(column), value(std::move(value)) {}
  std::string_view column;
  db::Value value;
};

// The values of `columns` of the row whose key column equals `key` (exactly); nullopt
// when there is none. Throws db::Error.
std::optional<std::vector<db::Value>> readRecord(db::Connection& db, const RecordTable& table, std::string_view key,
                                                 const std::vector<std::string_view>& columns);
// How many rows have `key` in the key column.
std::int64_t countRecords(db::Connection& db, const RecordTable& table, std::string_view key);
// Sets `values` in every row whose key column equals `lookupKey` (the key column itself
// may be among them: a rename). Throws db::Error, for instance when the new key is taken.
void updateRecord(db::Connection& db, const RecordTable& table, std::string_view lookupKey,
                  const std::vector<ColumnValue>& values);
// Adds one row with `values`; columns not named get their defaults. Throws db::Error.
void insertRecord(db::Connection& db, const RecordTable& table, const std::vector<ColumnValue>& values);
// Removes every row whose key column equals `key`. Nothing else changes: other tables
// keep naming the key. Throws db::Error.
void deleteRecord(db::Connection& db, const RecordTable& table, std::string_view key);

// The value a field's text stands for in a column of `kind`; an empty text of a number
// kind is null. Throws db::Error naming the text and the column when the text is not of
// that form (as the database itself refuses such a value).
db::Value parseFieldText(std::string_view text, FieldKind kind, std::string_view column,
                         const util::LocaleSettings& locale);
// The text a field shows for a stored value: numbers in the server's number format,
// booleans "True"/"False", null as the empty text.
std::string fieldText(const db::Value& value, const util::LocaleSettings& locale);

// Resource of every row of table RAAG, in table order.
std::vector<std::string> raagResources(db::Connection& db);
// Every Resources.Resource, active or not, in key order.
std::vector<std::string> allResourceNames(db::Connection& db);
// Replaces the rows of table RAAG with one row per entry of `resources`, in order, in one
// write transaction: other sessions see the old or the new selection, never a mixture.
// On failure nothing changes and db::Error is thrown.
void replaceRaag(db::Connection& db, const std::vector<std::string>& resources);

}  // namespace data
