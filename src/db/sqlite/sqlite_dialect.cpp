// SQLite's forms of literals, types and the statements that differ.
#include "db/sqlite/sqlite_dialect.h"

#include "db/value.h"

namespace db {

std::string SqliteDialect::date(util::Date value) const { return "'" + value.iso() + "'"; }

std::string SqliteDialect::time(util::Time value) const { return "'" + storedTimeText(value) + "'"; }

// The time is rebuilt from hour and minute alone, so 07:30:45 on 2008-03-07 becomes '2008-03-07
// 07:30:00', and two values that differ only in their seconds give the same literal.
std::string SqliteDialect::timestamp(const util::DateTime& value) const {
  const util::Time minute = util::Time::fromHms(value.time().hour(), value.time().minute());
  return "'" + util::DateTime(value.date(), minute).iso() + "'";
}

std::string SqliteDialect::boolean(bool value) const { return value ? "1" : "0"; }

// These names do more than document the table: SqliteStatement reads them back as declared types
// and turns DATE, TIME, TIMESTAMP and BOOLEAN columns into values of those kinds. Renaming one of
// them to TEXT would change what readers get.
std::string SqliteDialect::columnType(const ColumnSpec& column) const {
  switch (column.type) {
    case ColumnType::kInteger: return "INTEGER";
    case ColumnType::kBigInt:
    case ColumnType::kIdentity: return "BIGINT";
    case ColumnType::kDecimal: return "REAL";
    // Length 40 gives VARCHAR(40), zero or less gives TEXT. SQLite stores both alike; the limit
    // itself comes from columnConstraint.
    case ColumnType::kText: return column.length > 0 ? "VARCHAR(" + std::to_string(column.length) + ")" : "TEXT";
    case ColumnType::kDate: return "DATE";
    case ColumnType::kTime: return "TIME";
    case ColumnType::kTimestamp: return "TIMESTAMP";
    case ColumnType::kBoolean: return "BOOLEAN";
    case ColumnType::kBlob: return "BLOB";
  }
  return "TEXT";
}

// The type has to be spelled INTEGER here, not the BIGINT of columnType: SQLite accepts
// AUTOINCREMENT on an INTEGER PRIMARY KEY and on nothing else.
std::string SqliteDialect::identityColumn(std::string_view quotedName) const {
  // AUTOINCREMENT: an identifier is never handed out twice, not even after the newest
  // row was deleted, because other tables keep rows that name it.
  return std::string(quotedName) + " INTEGER PRIMARY KEY AUTOINCREMENT";
}

// The constraint's name doubles as the error text, since SQLite reports the name of a failed
// CHECK. For table person, column name and length 40 it reads "person.name holds at most 40
// characters". length() counts characters of a text, not bytes, and a NULL passes because the
// comparison is then NULL.
std::string SqliteDialect::columnConstraint(std::string_view table, const ColumnSpec& column) const {
  if (column.type != ColumnType::kText || column.length <= 0) return {};
  const std::string n = std::to_string(column.length);
  return "CONSTRAINT " +
         quoteIdentifier(std::string(table) + "." + column.name + " holds at most " + n + " characters") +
         " CHECK (length(" + quoteIdentifier(column.name) + ") <= " + n + ")";
}

std::string SqliteDialect::createIndex(const TableSpec& table, const IndexSpec& index, bool temporary) const {
  if (!temporary) return Dialect::createIndex(table, index, false);
  // An index of a temporary table lives in the "temp" schema, named there.
  std::string sql = Dialect::createIndex(table, index, false);
  // SQLite takes the schema before the index name, not before the table, so "IF NOT EXISTS x"
  // becomes "IF NOT EXISTS temp.x". The base class's text has to contain this marker exactly, as
  // the insertion point is computed from it.
  const std::string marker = "IF NOT EXISTS ";
  return sql.insert(sql.find(marker) + marker.size(), "temp.");
}

// Cuts a stored '2008-03-07 07:30:00' down to '2008-03-07', the form of a date literal; text
// SQLite can't read as a date gives NULL.
std::string SqliteDialect::castToDate(std::string_view expression) const {
  return "date(" + std::string(expression) + ")";
}

std::string SqliteDialect::castToTime(std::string_view expression) const {
  return "time(" + std::string(expression) + ")";
}

// Both halves use ?1, so one bound name serves the whole query. Temporary tables are listed first
// because they hide a main table of the same name, and NOCASE matches how SQLite compares table
// names.
std::string SqliteDialect::tableExistsQuery() const {
  return "SELECT name FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
         "UNION ALL SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE LIMIT 1";
}

// IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
// which can fail after the transaction has already read.
std::vector<std::string> SqliteDialect::beginWriteTransaction() const { return {"BEGIN IMMEDIATE"}; }

std::vector<std::string> SqliteDialect::repairTable(std::string_view quotedTable) const {
  return {"REINDEX " + std::string(quotedTable)};
}

// SQLite's UPPER folds ASCII letters only.
std::string SqliteDialect::upperAscii(std::string_view expression) const {
  return "UPPER(" + std::string(expression) + ")";
}

// SQLite gives up this shortcut for a table with triggers, such as the DELETE trigger of
// markChanges, and visits the rows to fire it. The AUTOINCREMENT counter is not reset.
std::string SqliteDialect::emptyTable(std::string_view quotedTable) const {
  return "DELETE FROM " + std::string(quotedTable);
}

std::vector<std::string> SqliteDialect::markChanges(const ChangeMark& mark) const {
  // The key is written as a literal because a trigger's body can't hold bound parameters. The row
  // for the key must already exist, since an UPDATE that matches nothing leaves no mark.
  const std::string update = "UPDATE " + quoteIdentifier(mark.marksTable) + " SET " + quoteIdentifier(mark.tokenColumn) +
                             "=random() WHERE " + quoteIdentifier(mark.keyColumn) + "=" + literal(Value(mark.key)) + ";";
  const std::string table = quoteIdentifier(mark.table);
  std::vector<std::string> statements;
  const auto trigger = [&](std::string_view event, const std::string& when) {
    const std::string name = quoteIdentifier(mark.name + "_" + std::string(event));
    // Dropping first lets a changed condition replace the old trigger when the statements run
    // again.
    statements.push_back("DROP TRIGGER IF EXISTS " + name);
    statements.push_back("CREATE TRIGGER " + name + " AFTER " + std::string(event) + " ON " + table + " WHEN " + when +
                         " BEGIN " + update + " END");
  };
  trigger("INSERT", mark.condition("NEW"));
  // Both versions of the row are tested, so a row that moves into or out of the condition leaves a
  // mark too.
  trigger("UPDATE", mark.condition("OLD") + " OR " + mark.condition("NEW"));
  trigger("DELETE", mark.condition("OLD"));
  return statements;
}

}  // namespace db
