// A table object: a cursor over the rows of one table in index order, with ranges,
// a filter, find-by-key, and append/edit/post/cancel/delete written through prepared
// statements with bound values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/catalogue.h"
#include "db/connection.h"
#include "db/row_buffer.h"
#include "db/value.h"

namespace db {

// Rows are read from the database when first needed and held until refresh() or a
// change of order, range or filter; findKey() reads just the rows of that key. So:
//   - after open(), any navigation or field access reads the whole (ranged, filtered) set;
//   - findKey() leaves the cursor on the rows of that key only, fresh from the database;
//     first(), last() and refresh() read the whole set again;
//   - a posted new row is added at the end of the rows held until they are read again;
//     when no rows were read yet, it becomes the only row held (so appending many rows
//     holds no more than one in memory).
// Moving, reordering or re-reading while a row is being edited or appended throws:
// post() or cancel() it first. Not thread-safe; must not outlive its Connection.
class Table {
 public:
  enum class State { kClosed, kBrowse, kEdit, kInsert };

  // `name` may come from outside: it is checked against the catalogue at open().
  Table(Connection& connection, std::string name);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Looks the table up in the catalogue (any letter case). Throws db::Error
  // (kNoSuchObject) naming the table when it does not exist; other errors (a corrupt
  // database) pass through. Opening an open table does nothing.
  void open();
  // Drops the rows held and any change not posted.
  void close();
  bool active() const { return state_ != State::kClosed; }
  State state() const { return state_; }
  // The name as stored once open, as given before.
  const std::string& name() const { return name_; }
  // The catalogue entry; throws unless open.
  const TableInfo& info() const;

  // Order: an index by name (as the system knows it or as stored); "" for the primary
  // key. Throws db::Error for an index the table does not have.
  void useIndex(std::string_view index);
  // Only rows whose `columns` lie between `low` and `high` inclusive (compared as a row
  // of values when there are several), in the order of those columns.
  void setRange(const std::vector<std::string>& columns, std::vector<Value> low, std::vector<Value> high);
  void cancelRange();
  // Only rows meeting an SQL condition written by our own code, with `?` parameters.
  void setFilter(std::string condition, std::vector<Value> params = {});
  void clearFilter();

  void first();
  void last();
  void next();
  void prior();
  bool eof();
  bool bof();
  std::size_t recordCount();
  bool isEmpty() { return recordCount() == 0; }
  // Reads the whole set again, staying on the current row when it still exists.
  void refresh();
  // Reads the rows whose leading columns of the current order equal `key` and stands on
  // the first; false (and no current row) when there is none.
  bool findKey(const std::vector<Value>& key);

  // The current row's (or the row being edited's) value; the reference holds until the
  // next call that moves, reads or changes rows. Throws db::Error for a column the table
  // does not have, or when there is no current row.
  const Value& field(std::string_view column);
  std::vector<std::string> fieldNames() const;
  // Sets a column of the row being edited or appended; throws unless in kEdit/kInsert.
  void setField(std::string_view column, Value value);

  // Starts a new row (every column null or its default once posted).
  void append();
  // Starts changing the current row.
  void edit();
  // Writes the row being edited or appended. A text longer than its column holds is
  // refused with db::Error (kTooLong) naming table, column and limit, before anything is
  // written; the row stays in its edit state after any error. After an insert, columns
  // the database fills (identity, defaults) are read back.
  void post();
  void cancel();
  // Deletes the current row; the cursor stays at the same position.
  void deleteRow();

 private:
  // What rows_ holds: nothing read yet, the whole set, the rows of one key, or only the
  // rows posted since nothing was read.
  enum class Loaded { kNothing, kWholeSet, kSomeRows, kPosted };

  void requireOpen() const;
  void requireBrowse() const;  // open and no row being edited
  void ensureLoaded();
  void loadWhole();
  std::size_t columnIndex(std::string_view column) const;
  void readRows(Statement& select);
  // A prepared INSERT or UPDATE for the columns assigned_ marks, made once per set of columns.
  struct Write {
    std::unique_ptr<Statement> statement;
    std::vector<std::size_t> returned;  // columns read back after an insert
    bool returnsHidden = false;         // the rowid/ctid is read back too
    std::optional<std::size_t> rowIdColumn;  // the identity, taken from lastInsertRowId()
  };
  Write& writeFor(bool insert);
  std::vector<std::string> orderColumns() const;
  std::string selectSql(std::string extraCondition) const;
  std::vector<Value> selectParams() const;
  Statement& cached(const std::string& sql);
  void checkLengths(const std::vector<Value>& row, const std::vector<bool>& assigned) const;
  std::vector<Value> identityOf(std::size_t row) const;
  std::string identityCondition() const;
  void postInsert();
  void postEdit();

  Connection& connection_;
  std::string name_;
  State state_ = State::kClosed;
  TableInfo info_;
  bool hiddenIdentity_ = false;  // rows are told apart by rowid/ctid (no primary key)
  std::vector<std::string> indexColumns_;
  std::vector<std::string> rangeColumns_;
  std::vector<Value> rangeLow_, rangeHigh_;
  std::string filter_;
  std::vector<Value> filterParams_;

  Loaded loaded_ = Loaded::kNothing;
  RowBuffer rows_;                 // the table's columns
  std::vector<Value> hidden_;      // rowid/ctid per row when hiddenIdentity_
  std::vector<Value> editRow_;
  std::vector<bool> assigned_;
  // Callers name fields with the same literal on every row: remembering where each
  // literal led makes the lookup a pointer comparison (checked against a copy of the name).
  struct NameCacheEntry {
    const char* data = nullptr;
    std::string name;
    std::size_t index = 0;
  };
  mutable NameCacheEntry nameCache_[64];  // indexed by the top 6 bits of a hash of the address
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
  std::unordered_map<std::string, Write> writes_;  // by "I"/"U" and the assigned columns
};

}  // namespace db
