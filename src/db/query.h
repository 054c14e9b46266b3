// A query object: SQL text with parameters, run to read its rows into memory and
// walk them, or executed for its effect.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "db/connection.h"
#include "db/row_buffer.h"
#include "db/value.h"

namespace db {

// Values typed by users go in through bind(), never into the SQL text.
// Not thread-safe; must not outlive its Connection.
class Query {
 public:
  explicit Query(Connection& connection, std::string sql = {});

  // Replaces the text; closes the query and drops the bindings.
  void setSql(std::string sql);
  const std::string& sql() const { return sql_; }
  // Values for `?` parameters (from 1) or `:name` parameters, used by the next open/execute.
  void bind(int position, Value value);
  void bind(std::string_view name, Value value);

  // Runs the query and reads all its rows; the cursor stands on the first. Throws db::Error.
  void open();
  // The same, reading at most `rowLimit` rows; true when the query had more, which are
  // left unread.
  bool openAtMost(std::size_t rowLimit);
  // Runs a statement that returns no rows; returns the number of rows changed.
  std::int64_t execute();
  void close();
  bool active() const { return active_; }

  void first() { rows_.first(); }
  void last() { rows_.last(); }
  void next() { rows_.next(); }
  void prior() { rows_.prior(); }
  bool eof() const { return rows_.eof(); }
  bool bof() const { return rows_.bof(); }
  std::size_t recordCount() const { return rows_.size(); }
  bool isEmpty() const { return rows_.empty(); }

  // The current row's value of a result column (any letter case). Throws db::Error for a
  // column the result does not have or when there is no current row.
  Value field(std::string_view column) const;
  Value field(int index) const;
  const std::vector<std::string>& fieldNames() const { return names_; }

 private:
  std::unique_ptr<Statement> prepared();

  Connection& connection_;
  std::string sql_;
  std::vector<std::pair<std::variant<int, std::string>, Value>> bindings_;
  bool active_ = false;
  std::vector<std::string> names_;
  RowBuffer rows_;
};

}  // namespace db
