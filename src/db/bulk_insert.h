// Many rows into one table, as fast as the backend allows.
#pragma once

#include <cstdint>
#include <vector>

#include "db/value.h"

namespace db {

// Rows are written in order; they may be held back until finish(), so finish() must be
// called before the rows are read (the destructor drops rows not yet written).
// Not thread-safe; must not outlive its Connection.
class BulkInsert {
 public:
  virtual ~BulkInsert() = default;
  // One row, one value per column given at creation. Throws db::Error.
  virtual void add(const std::vector<Value>& row) = 0;
  // Writes every row held back. Throws db::Error. Returns the number of rows written in all.
  virtual std::int64_t finish() = 0;
};

}  // namespace db
