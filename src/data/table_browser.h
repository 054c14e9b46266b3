// Browsing and editing one table row by row for the data manager: its columns as the
// catalogue gives them, its rows a page at a time in key order, and rows read, changed,
// added and deleted by their primary key (or the database's row identity where the table
// has none), never by their position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/catalogue.h"
#include "db/value.h"

namespace db {
class Connection;
class Statement;
}

namespace data {

// What identifies a row: its primary key values, or its row identity.
using RowKey = std::vector<db::Value>;

struct BrowsedRow {
  RowKey key;
  std::vector<db::Value> values;  // every column, in catalogue order
};

// A column name and the value to store in it.
using ColumnAssignment = std::pair<std::string, db::Value>;

// Not thread-safe; must not outlive its connection. Every value goes in as a bound
// parameter; table and column names come from the catalogue only.
class TableBrowser {
 public:
  // `table` in any letter case. Throws db::Error (kNoSuchObject) when the database has no
  // such table.
  TableBrowser(db::Connection& db, std::string_view table);

  const db::TableInfo& info() const { return info_; }
  // The table's name as stored.
  const std::string& name() const { return info_.name; }
  std::vector<std::string> columnNames() const;
  // The name of column `column` (an index into info().columns) as the schema spells it,
  // for showing: some databases store names in lower case. A column the schema does not
  // know keeps its stored name.
  std::string columnCaption(std::size_t column) const;
  // The index of a column (any letter case), or nullopt.
  std::optional<std::size_t> columnIndex(std::string_view column) const;
  // True when rows are told apart by the database's row identity (the table has no
  // primary key). Such an identity changes when the row is rewritten on some databases;
  // update() returns the new one.
  bool usesRowIdentity() const { return info_.primaryKey.empty(); }

  std::int64_t rowCount();
  // At most `count` rows from the `offset`-th (0-based), in key order.
  std::vector<BrowsedRow> page(std::int64_t offset, std::int64_t count);
  // The row of `key`; nullopt when it is gone.
  std::optional<BrowsedRow> find(const RowKey& key);
  // How many rows come before the row of `key` in key order.
  std::int64_t position(const RowKey& key);
  std::optional<BrowsedRow> first();
  std::optional<BrowsedRow> last();
  // The row after (before) the row of `key` in key order; nullopt at the end. The row of
  // `key` need not exist any more.
  std::optional<BrowsedRow> after(const RowKey& key);
  std::optional<BrowsedRow> before(const RowKey& key);

  // Adds a row; columns not named get their defaults. Returns the new row's key. Throws
  // db::Error for a column the table does not have and for what the database refuses.
  RowKey insert(const std::vector<ColumnAssignment>& values);
  // Changes the row of `key` (a key column may be among the values); returns the row's
  // key afterwards. Throws db::Error when the row is gone or the database refuses.
  RowKey update(const RowKey& key, const std::vector<ColumnAssignment>& values);
  // Deletes the row of `key`; false when it was gone already.
  bool remove(const RowKey& key);

 private:
  std::string selectList() const;
  std::string keyColumnsList() const;            // "a","b" or rowid
  std::string keyCondition(const char* op) const;  // ("a","b") > (?,?)
  std::string orderBy(bool descending) const;
  BrowsedRow readRow(db::Statement& statement) const;
  std::optional<BrowsedRow> one(const std::string& sql, const RowKey& key);
  RowKey returnedKey(db::Statement& statement) const;
  std::string assignmentsList(const std::vector<ColumnAssignment>& values, bool forUpdate) const;

  db::Connection& db_;
  db::TableInfo info_;
  std::vector<std::string> keyExpressions_;  // quoted key columns, or the row identity
};

}  // namespace data
