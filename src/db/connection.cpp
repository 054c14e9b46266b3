// The parts of Connection shared by every backend.
#include "db/connection.h"

namespace db {

std::int64_t Connection::execute(std::string_view sql, const std::vector<Value>& params) {
  auto statement = prepare(sql);
  // Parameters are numbered from 1, so params[0] goes to the first `?`.
  for (std::size_t i = 0; i < params.size(); ++i) statement->bind(static_cast<int>(i + 1), params[i]);
  return statement->execute();
}

Value Connection::queryValue(std::string_view sql, const std::vector<Value>& params) {
  auto statement = prepare(sql);
  for (std::size_t i = 0; i < params.size(); ++i) statement->bind(static_cast<int>(i + 1), params[i]);
  // A query that yields no row gives the same null as a row whose first column is null; callers
  // cannot tell them apart. Rows after the first are never read.
  if (!statement->step() || statement->columnCount() == 0) return Value();
  return statement->column(0);
}

}  // namespace db
