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

// A mark of change: every insert, update and delete of `table`'s rows that meet a
// condition stores a new random token in one row of a marks table, in the same
// transaction. A reader who finds the token it saw before knows those rows are as they
// were then, whichever connection or process may have written since.
struct ChangeMark {
  std::string name;         // names the triggers; a letter, then letters, digits and _
  std::string table;        // whose rows are watched
  // The condition on a row, written with `row` ("NEW" or "OLD") before each column.
  std::string (*condition)(std::string_view row);
  std::string marksTable;   // the table of marks, its key and token columns
  std::string keyColumn;
  std::string tokenColumn;
  std::string key;          // the key of this mark's row
};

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

  // A text expression with its ASCII letters upper-cased and nothing else, alike on every
  // backend (a database's own UPPER may fold other letters too, or not).
  virtual std::string upperAscii(std::string_view expression) const = 0;

  // Whether a reader can lock single rows and pass over those another connection holds
  // (SELECT ... FOR UPDATE SKIP LOCKED). Where it cannot, one writer at a time is the
  // only lock, and work is claimed inside a write transaction instead.
  virtual bool locksRows() const = 0;
  // The clause that ends a SELECT claiming rows: locks them, skipping locked ones; ""
  // where locksRows() is false.
  std::string skipLockedRows() const;

  // Whether dropping and building a table's indexes afresh leaves nothing behind. Not on
  // PostgreSQL, whose system catalogue keeps the dead rows of each rebuild until vacuumed.
  virtual bool rebuildsIndexesCheaply() const = 0;
  // Whether rows deleted from a temporary table keep their space until the session ends
  // (PostgreSQL never vacuums temporary tables; SQLite reuses freed pages by itself).
  virtual bool keepsDeletedTemporaryRows() const = 0;
  // The statement that empties a whole table fastest (`quotedTable` from quoteIdentifier).
  virtual std::string emptyTable(std::string_view quotedTable) const = 0;

  // The statements that bring the query planner's statistics up to date after a bulk
  // load, as the database's background work would in time (none where there is none).
  virtual std::vector<std::string> refreshStatistics() const = 0;
  // The statements that move an identity column's next value past rows inserted with
  // identifiers of their own (none where the next value follows the largest by itself).
  virtual std::vector<std::string> advanceIdentity(std::string_view table, std::string_view column) const = 0;

  // The statements that make `mark`'s triggers, replacing those of the same name. The
  // marks table and its row must exist.
  virtual std::vector<std::string> markChanges(const ChangeMark& mark) const = 0;
};

}  // namespace db
