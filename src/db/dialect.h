// What differs between the database backends in SQL text: literals, column types,
// identity columns, casts, LIKE, upserts, the catalogue query, the write lock and repair.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/table_spec.h"
#include "db/value.h"
#include "util/sql_literal.h"

namespace db {

class Dialect : public util::SqlLiteralDialect {
 public:
  // "SQLite" or "PostgreSQL".
  virtual std::string_view name() const = 0;

  // "name" with every double quote doubled. Quoted names keep their letter case, so
  // pass names as the catalogue spells them (Connection::resolveTable/resolveColumn).
  std::string quoteIdentifier(std::string_view identifier) const;

  // The name a table, column or index created from a TableSpec is stored under:
  // PostgreSQL folds unquoted names to lower case, so it stores them in lower case and
  // statements may spell them in any case; SQLite keeps them as written.
  virtual std::string storedName(std::string_view name) const;

  // Any value as an SQL literal in this dialect's forms (texts quoted, dates through
  // date()/time()/timestamp(), NULL for null).
  std::string literal(const Value& value) const;

  // The column type as declared in CREATE TABLE ("VARCHAR(15)", "DATE", ...).
  virtual std::string columnType(const ColumnSpec& column) const = 0;
  // The whole definition of an identity primary-key column named `quotedName`.
  virtual std::string identityColumn(std::string_view quotedName) const = 0;
  // Extra constraint text after a column's definition ("" for none).
  virtual std::string columnConstraint(std::string_view table, const ColumnSpec& column) const;
  // CREATE [TEMP] TABLE IF NOT EXISTS with every column, the primary key and defaults.
  std::string createTable(const TableSpec& table, bool temporary) const;
  // CREATE INDEX IF NOT EXISTS under the index's stored name.
  virtual std::string createIndex(const TableSpec& table, const IndexSpec& index, bool temporary) const;

  // The date (time of day) part of a date-time expression, comparable with date()
  // (time()) literals: CAST(x AS DATE) where the database has native dates.
  virtual std::string castToDate(std::string_view expression) const = 0;
  virtual std::string castToTime(std::string_view expression) const = 0;
  // A LIKE that tells upper from lower case, on every backend.
  virtual std::string caseSensitiveLike(std::string_view expression, std::string_view pattern) const;
  // INSERT ... ON CONFLICT (keys) DO UPDATE SET the other columns, with one `?`
  // parameter per column in the order given. Names are stored names (storedName).
  std::string upsert(std::string_view table, const std::vector<std::string>& columns,
                     const std::vector<std::string>& keyColumns) const;

  // A query with one `?` parameter (a table name in any letter case) that yields one
  // row with the table's stored name when the table exists, also a temporary one.
  virtual std::string tableExistsQuery() const = 0;

  // The statements that start a transaction which holds the database-wide write lock
  // until it ends, so conflicting saves of different connections run one at a time.
  virtual std::vector<std::string> beginWriteTransaction() const = 0;
  // The statements that rebuild a table's indexes (`quotedTable` from quoteIdentifier).
  virtual std::vector<std::string> repairTable(std::string_view quotedTable) const = 0;
  // The hidden column that identifies a row of a table without a primary key.
  virtual std::string rowIdentity() const = 0;
};

}  // namespace db
