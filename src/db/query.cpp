// Query objects: run once, rows held in memory.
#include "db/query.h"

#include "db/catalogue.h"
#include "db/error.h"

namespace db {

Query::Query(Connection& connection, std::string sql) : connection_(connection), sql_(std::move(sql)) {}

void Query::setSql(std::string sql) {
  close();
  sql_ = std::move(sql);
  // Positions and names refer to the old text's parameters.
  bindings_.clear();
}

// The value is just recorded; a position the statement lacks is reported by the next open or
// execute.
void Query::bind(int position, Value value) { bindings_.emplace_back(position, std::move(value)); }

void Query::bind(std::string_view name, Value value) { bindings_.emplace_back(std::string(name), std::move(value)); }

std::unique_ptr<Statement> Query::prepared() {
  if (sql_.empty()) throw Error("a query without SQL text cannot run on " + connection_.describe());
  auto statement = connection_.prepare(sql_);
  // Bindings are applied in call order and kept afterwards, so a reopened query uses them again
  // and a later value for a parameter replaces an earlier one.
  for (const auto& [where, value] : bindings_) {
    if (const int* position = std::get_if<int>(&where)) {
      statement->bind(*position, value);
    } else {
      statement->bind(std::get<std::string>(where), value);
    }
  }
  return statement;
}

void Query::open() {
  close();
  auto statement = prepared();
  const bool hasRow = statement->step();
  // Read after the first step because a PgStatement learns its columns by running; they are known
  // even without rows.
  names_ = statement->columnNames();
  rows_.reset(names_.size());
  if (hasRow) {
    // The statement already stands on its first row, and readAll() steps before it appends, so
    // that row is taken here.
    rows_.appendFrom(*statement);
    rows_.readAll(*statement);
  }
  rows_.first();
  active_ = true;
}

bool Query::openAtMost(std::size_t rowLimit) {
  close();
  auto statement = prepared();
  bool hasRow = statement->step();
  names_ = statement->columnNames();
  rows_.reset(names_.size());
  // The step after the last permitted row tells whether more exist: with three rows and a limit of
  // 2, two are stored and hasRow stays true.
  for (std::size_t read = 0; hasRow && read < rowLimit; ++read) {
    rows_.appendFrom(*statement);
    hasRow = statement->step();
  }
  // Appending does not touch the end flags, so eof is still set from the reset until this call.
  rows_.first();
  active_ = true;
  return hasRow;
}

std::int64_t Query::execute() {
  close();
  return prepared()->execute();
}

void Query::close() {
  active_ = false;
  names_.clear();
  rows_.reset(0);
}

Value Query::field(int index) const {
  if (!active_) throw Error("query is not open: " + sql_);
  if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) {
    throw Error(ErrorKind::kNoSuchObject, "no column " + std::to_string(index) + " in the result of " + sql_);
  }
  // This fails just for an empty result: past either end the cursor stays on a row, which remains
  // readable.
  if (!rows_.hasCurrent()) throw Error("no current row in the result of " + sql_);
  return rows_.at(rows_.position(), static_cast<std::size_t>(index));
}

Value Query::field(std::string_view column) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // When two result columns share a name, the first one wins.
    if (equalsIgnoreCase(names_[i], column)) return field(static_cast<int>(i));
  }
  throw Error(ErrorKind::kNoSuchObject, "no column " + std::string(column) + " in the result of " + sql_);
}

}  // namespace db
