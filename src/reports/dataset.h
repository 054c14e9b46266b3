// The rows a report runs over: the columns and rows of a query, read once into memory so
// that group footers and totals can look back and ahead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db {
class Query;
}

namespace reports {

class Dataset {
 public:
  // No columns and no rows: a dataset whose query has no statement.
  Dataset() = default;
  Dataset(std::vector<std::string> columns, std::vector<std::vector<db::Value>> rows);
  // Every row of an open query, from its first; an empty dataset when the query is closed.
  // The query's cursor ends after its last row.
  static Dataset fromQuery(db::Query& query);

  const std::vector<std::string>& columns() const { return columns_; }
  std::size_t rowCount() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // The column of that name, without regard to the case of ASCII letters.
  std::optional<std::size_t> columnIndex(std::string_view name) const;
  const db::Value& value(std::size_t row, std::size_t column) const { return rows_[row][column]; }

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<db::Value>> rows_;
};

}  // namespace reports
