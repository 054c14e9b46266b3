// The parts of Statement shared by every backend.
#include "db/statement.h"

#include "db/catalogue.h"
#include "db/error.h"

namespace db {

// Works through the backend's virtual methods alone: execute() steps to the end before it asks for
// changes(), and the lookups by name scan the columns by position.
std::int64_t Statement::execute() {
  reset();
  while (step()) {
  }
  return changes();
}

std::optional<int> Statement::columnIndex(std::string_view name) const {
  const int count = columnCount();
  for (int i = 0; i < count; ++i) {
    // When two columns share a name, as after a join, the leftmost one is found.
    if (equalsIgnoreCase(columnName(i), name)) return i;
  }
  return std::nullopt;
}

Value Statement::column(std::string_view name) const {
  const auto index = columnIndex(name);
  if (!index) throw Error(ErrorKind::kNoSuchObject, "no column " + std::string(name) + " in the result of " + sql());
  return column(*index);
}

std::vector<std::string> Statement::columnNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < columnCount(); ++i) names.push_back(columnName(i));
  return names;
}

}  // namespace db
