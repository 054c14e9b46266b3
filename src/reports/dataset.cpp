// Datasets read from queries.
#include "reports/dataset.h"

#include "db/query.h"
#include "util/ascii.h"

namespace reports {

// Copies an open query's result into memory, cell by cell through its cursor, and afterwards finds
// columns by name for code that reads values by index.
Dataset::Dataset(std::vector<std::string> columns, std::vector<std::vector<db::Value>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

Dataset Dataset::fromQuery(db::Query& query) {
  if (!query.active()) return {};
  std::vector<std::string> columns = query.fieldNames();
  std::vector<std::vector<db::Value>> rows;
  // The record count only sizes the reservation; eof() decides how many rows are read.
  rows.reserve(query.recordCount());
  for (query.first(); !query.eof(); query.next()) {
    std::vector<db::Value> row;
    row.reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) row.push_back(query.field(static_cast<int>(c)));
    rows.push_back(std::move(row));
  }
  return Dataset(std::move(columns), std::move(rows));
}

std::optional<std::size_t> Dataset::columnIndex(std::string_view name) const {
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    // When two columns share a name, the leftmost one wins.
    if (util::equalsNoCase(columns_[c], name)) return c;
  }
  return std::nullopt;
}

}  // namespace reports
