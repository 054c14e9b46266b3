// Record reads and writes by key, field values, and the RAAG rewrite.
#include "data/record_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/colours.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "util/ascii.h"
#include "util/locale.h"

namespace data {
namespace {

// Builds and runs the SQL for reading and changing single records, and converts between page text
// and stored values. Table and column names are joined into the statement, while keys and values
// are bound to its "?" marks. The read, count, update and delete functions share the condition
// made by whereKey, whose one mark stands last, so the key is bound after any other values. The
// RAAG functions work on the whole table instead, and replaceRaag rewrites it in a transaction of
// its own.
std::string whereKey(const RecordTable& table) { return " WHERE " + std::string(table.keyColumn) + "=?"; }

// Only builds the error; the caller throws it. For "12x" in a column Seats the text is: '12x' is
// not a valid whole number for Seats.
db::Error notOfForm(std::string_view text, std::string_view kind, std::string_view column) {
  return db::Error::shown(db::ErrorKind::kGeneral, "'" + std::string(text) + "' is not a valid " + std::string(kind) +
                                                       " for " + std::string(column));
}

}  // namespace

std::optional<std::vector<db::Value>> readRecord(db::Connection& db, const RecordTable& table, std::string_view key,
                                                 const std::vector<std::string_view>& columns) {
  // columns must name at least one column, or the statement has nothing to select.
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ',';
    sql += columns[i];
  }
  sql += " FROM " + std::string(table.table) + whereKey(table);
  auto query = db.prepare(sql);
  query->bind(1, key);
  // Only the first matching row is read, even when several rows carry the key.
  if (!query->step()) return std::nullopt;
  std::vector<db::Value> values;
  values.reserve(columns.size());
  // Result columns count from 0, so each value lands at the position of its name in `columns`.
  for (std::size_t i = 0; i < columns.size(); ++i) values.push_back(query->column(static_cast<int>(i)));
  return values;
}

std::int64_t countRecords(db::Connection& db, const RecordTable& table, std::string_view key) {
  return db.queryValue("SELECT COUNT(*) FROM " + std::string(table.table) + whereKey(table), {db::Value(key)})
      .asInteger();
}

void updateRecord(db::Connection& db, const RecordTable& table, std::string_view lookupKey,
                  const std::vector<ColumnValue>& values) {
  // Setting Name and EMail in Contacts gives "UPDATE Contacts SET Name=?,EMail=? WHERE Name=?",
  // with the new name, the new address and the old name as parameters. `values` must not be empty.
  std::string sql = "UPDATE " + std::string(table.table) + " SET ";
  std::vector<db::Value> params;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) sql += ',';
    sql += std::string(values[i].column) + "=?";
    params.push_back(values[i].value);
  }
  sql += whereKey(table);
  // Bound last to match the mark in the WHERE part. In a rename the old key goes here and the new
  // one is among the values.
  params.emplace_back(lookupKey);
  db.execute(sql, params);
}

void insertRecord(db::Connection& db, const RecordTable& table, const std::vector<ColumnValue>& values) {
  std::string columns;
  std::string markers;
  std::vector<db::Value> params;
  for (const ColumnValue& value : values) {
    // Names and marks grow together, so one test decides the comma for both lists and the
    // parameters keep the same order.
    if (!columns.empty()) {
      columns += ',';
      markers += ',';
    }
    columns += value.column;
    markers += '?';
    params.push_back(value.value);
  }
  db.execute("INSERT INTO " + std::string(table.table) + " (" + columns + ") VALUES (" + markers + ")", params);
}

void deleteRecord(db::Connection& db, const RecordTable& table, std::string_view key) {
  db.execute("DELETE FROM " + std::string(table.table) + whereKey(table), {db::Value(key)});
}

db::Value parseFieldText(std::string_view text, FieldKind kind, std::string_view column,
                         const util::LocaleSettings& locale) {
  // Every kind but kText is read without the blanks around it; kText stores the text just as it
  // came.
  const std::string_view trimmed = util::trimBlanks(text);
  switch (kind) {
    case FieldKind::kText:
      return db::Value(text);
    case FieldKind::kBoolean:
      // Any other text, the empty one included, is stored as false and not refused.
      return db::Value(util::equalsNoCase(trimmed, "true") || trimmed == "1");
    case FieldKind::kInteger: {
      if (trimmed.empty()) return {};
      // std::from_chars takes a minus sign but no plus sign, so a leading "+" is removed first.
      const std::string_view digits = trimmed.front() == '+' ? trimmed.substr(1) : trimmed;
      std::int32_t value = 0;
      // Reading stops at the first character that is no digit, so the end is compared to refuse
      // "12x". A number outside 32 bits, such as 2147483648, comes back as an error and is refused
      // too.
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error != std::errc() || end != digits.data() + digits.size()) throw notOfForm(text, "whole number", column);
      return db::Value(value);
    }
    case FieldKind::kColor: {
      if (trimmed.empty()) return {};
      if (const auto value = colorFromText(trimmed)) return db::Value(*value);
      throw db::Error::shown(db::ErrorKind::kGeneral,
                             "'" + std::string(text) + "' is not a colour for " + std::string(column) +
                                 ": type a number such as 255, a colour name such as Blue, or #RRGGBB.");
    }
    case FieldKind::kDecimal: {
      if (trimmed.empty()) return {};
      const auto value = util::parseDecimal(trimmed, locale);
      // Infinity and not-a-number are refused even where the parser yields them.
      if (!value || !std::isfinite(*value)) throw notOfForm(text, "number", column);
      return db::Value(*value);
    }
  }
  // Each listed kind returns or throws inside the switch, so this is reached only by a value
  // outside the enumeration.
  return db::Value(text);
}

std::string fieldText(const db::Value& value, const util::LocaleSettings& locale) {
  // Only decimals are changed; replacing dots in other values would spoil texts such as mail
  // addresses. With a decimal comma, 2.5 is shown as "2,5".
  if (value.kind() != db::ValueKind::kDecimal) return value.asText();
  std::string text = value.asText();
  std::replace(text.begin(), text.end(), '.', locale.decimalSeparator);
  return text;
}

std::vector<std::string> raagResources(db::Connection& db) {
  std::vector<std::string> resources;
  auto query = db.prepare("SELECT Resource FROM RAAG");
  while (query->step()) resources.push_back(query->column(0).asText());
  return resources;
}

std::vector<std::string> allResourceNames(db::Connection& db) {
  std::vector<std::string> resources;
  auto query = db.prepare("SELECT Resource FROM Resources");
  while (query->step()) resources.push_back(query->column(0).asText());
  // Key order as the other lists give it: the byte order of the names, on every database.
  std::sort(resources.begin(), resources.end());
  return resources;
}

// An empty list is allowed and leaves the table empty. Repeated names are not merged; each is
// inserted as its own row.
void replaceRaag(db::Connection& db, const std::vector<std::string>& resources) {
  db::Transaction transaction(db, db::Transaction::Kind::kWrite);
  db.execute("DELETE FROM RAAG");
  // Prepared once and bound anew for each resource.
  auto insert = db.prepare("INSERT INTO RAAG (Resource) VALUES (?)");
  for (const std::string& resource : resources) {
    insert->bind(1, resource);
    insert->execute();
  }
  // Releases the statement before the commit, so that it is no longer open when the transaction
  // ends.
  insert.reset();
  transaction.commit();
}

}  // namespace data
