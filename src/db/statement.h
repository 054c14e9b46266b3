// A prepared statement: bind values by position or name, step through the rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db {

// Parameters are written `?` (numbered from 1 in order of appearance) or `:name`
// (the same name may appear several times and binds all of them). Not thread-safe;
// owned by the caller and must not outlive its Connection.
class Statement {
 public:
  virtual ~Statement() = default;

  // Binds a value for the next run. Throws db::Error for a position or name the
  // statement does not have. Bindings stay until changed or clearBindings().
  virtual void bind(int position, const Value& value) = 0;
  virtual void bind(std::string_view name, const Value& value) = 0;  // "name" or ":name"
  virtual void clearBindings() = 0;
  virtual int parameterCount() const = 0;

  // Runs the statement on the first call after prepare/reset and moves to the next
  // row. Returns true while a row is available, false when done. Throws db::Error.
  virtual bool step() = 0;
  // Makes the statement ready to run again (keeps the bindings).
  virtual void reset() = 0;
  // Runs the statement to its end: reset, then step until done. Returns the number of
  // rows changed by an INSERT, UPDATE or DELETE.
  std::int64_t execute();
  // Rows changed by the last run of an INSERT, UPDATE or DELETE.
  virtual std::int64_t changes() const = 0;

  // Result columns; known once the statement has been stepped at least once.
  virtual int columnCount() const = 0;
  virtual const std::string& columnName(int index) const = 0;  // 0-based
  // The value of a column of the current row, typed by the column's declared type
  // (DATE, TIME, TIMESTAMP and BOOLEAN columns read back as such).
  virtual Value column(int index) const = 0;
  // The same by column name, compared without regard to letter case. Throws
  // db::Error when the result has no such column.
  Value column(std::string_view name) const;
  std::optional<int> columnIndex(std::string_view name) const;
  std::vector<std::string> columnNames() const;

  // The statement text, for messages.
  virtual const std::string& sql() const = 0;
};

}  // namespace db
