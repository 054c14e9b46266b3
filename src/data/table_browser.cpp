// Keyset browsing: neighbours and positions are found by comparing keys (as a row of
// values where the key has several columns), so moving through a large table reads only
// the rows it shows.
#include "data/table_browser.h"

#include "data/schema.h"
#include "db/connection.h"
#include "db/error.h"

namespace data {

// Reads and edits the rows of one table through SQL assembled from its catalogue description. The
// constructor settles the key expressions once, and selecting, comparing, ordering and returning
// keys all use them in that same order, so a RowKey's parts must follow it too. Reads select the
// table's columns followed by the key, which lets readRow split each result into values and key. A
// key taken from a row then leads to its neighbours, its position, or a change or deletion of it.
// Writes hand back the key the database reports, because it may differ from the one passed in.
TableBrowser::TableBrowser(db::Connection& db, std::string_view table) : db_(db), info_(db.table(table)) {
  const db::Dialect& dialect = db_.dialect();
  if (info_.primaryKey.empty()) {
    keyExpressions_.push_back(dialect.rowIdentity());
  } else {
    for (const std::string& column : info_.primaryKey) keyExpressions_.push_back(dialect.quoteIdentifier(column));
  }
}

std::vector<std::string> TableBrowser::columnNames() const {
  std::vector<std::string> names;
  for (const db::ColumnInfo& column : info_.columns) names.push_back(column.name);
  return names;
}

std::string TableBrowser::columnCaption(std::size_t column) const {
  // at() throws std::out_of_range for an index beyond the table's columns.
  const std::string& stored = info_.columns.at(column).name;
  if (const db::TableSpec* spec = findSchemaTable(info_.name)) {
    for (const db::ColumnSpec& known : spec->columns) {
      if (db::equalsIgnoreCase(known.name, stored)) return known.name;
    }
  }
  return stored;
}

std::optional<std::size_t> TableBrowser::columnIndex(std::string_view column) const {
  for (std::size_t c = 0; c < info_.columns.size(); ++c) {
    if (db::equalsIgnoreCase(info_.columns[c].name, column)) return c;
  }
  return std::nullopt;
}

std::string TableBrowser::keyColumnsList() const {
  std::string list;
  for (const std::string& key : keyExpressions_) list += (list.empty() ? "" : ", ") + key;
  return list;
}

std::string TableBrowser::selectList() const {
  std::string list;
  for (const db::ColumnInfo& column : info_.columns) list += db_.dialect().quoteIdentifier(column.name) + ", ";
  // The key expressions come last even when they repeat table columns, because a row identity is
  // not among the catalogue's columns and readRow expects the key in one fixed place.
  return list + keyColumnsList();
}

// The operator goes into the SQL as text, so callers pass only fixed strings such as "=" or "<".
std::string TableBrowser::keyCondition(const char* op) const {
  if (keyExpressions_.size() == 1) return keyExpressions_[0] + " " + op + " ?";
  std::string marks;
  for (std::size_t k = 0; k < keyExpressions_.size(); ++k) marks += k == 0 ? "?" : ", ?";
  // Row values compare from left to right: (1, 9) comes before (2, 0), because the second part
  // counts only when the first parts are equal. This is the same order that orderBy gives.
  return "(" + keyColumnsList() + ") " + op + " (" + marks + ")";
}

std::string TableBrowser::orderBy(bool descending) const {
  std::string order;
  for (const std::string& key : keyExpressions_) {
    // DESC applies to a single expression, so it is repeated for each key column; otherwise a
    // two-column key would be reversed in its first part only.
    order += (order.empty() ? "" : ", ") + key + (descending ? " DESC" : "");
  }
  return " ORDER BY " + order;
}

BrowsedRow TableBrowser::readRow(db::Statement& statement) const {
  BrowsedRow row;
  const int columns = static_cast<int>(info_.columns.size());
  for (int c = 0; c < columns; ++c) row.values.push_back(statement.column(c));
  for (std::size_t k = 0; k < keyExpressions_.size(); ++k) {
    // With four table columns and a two-part key, the key is read from result columns 4 and 5.
    row.key.push_back(statement.column(columns + static_cast<int>(k)));
  }
  return row;
}

std::optional<BrowsedRow> TableBrowser::one(const std::string& sql, const RowKey& key) {
  auto statement = db_.prepare(sql);
  // Parameters count from 1 while result columns count from 0. An empty key binds nothing, which
  // is how first() and last() use this.
  for (std::size_t k = 0; k < key.size(); ++k) statement->bind(static_cast<int>(k) + 1, key[k]);
  if (!statement->step()) return std::nullopt;
  return readRow(*statement);
}

std::int64_t TableBrowser::rowCount() {
  return db_.queryValue("SELECT COUNT(*) FROM " + db_.dialect().quoteIdentifier(info_.name)).asInteger();
}

std::vector<BrowsedRow> TableBrowser::page(std::int64_t offset, std::int64_t count) {
  auto statement = db_.prepare("SELECT " + selectList() + " FROM " + db_.dialect().quoteIdentifier(info_.name) +
                               orderBy(false) + " LIMIT ? OFFSET ?");
  // LIMIT stands before OFFSET in the text, so the count is bound first although the offset is the
  // first argument.
  statement->bind(1, db::Value(static_cast<long long>(count)));
  statement->bind(2, db::Value(static_cast<long long>(offset)));
  std::vector<BrowsedRow> rows;
  while (statement->step()) rows.push_back(readRow(*statement));
  return rows;
}

std::optional<BrowsedRow> TableBrowser::find(const RowKey& key) {
  return one("SELECT " + selectList() + " FROM " + db_.dialect().quoteIdentifier(info_.name) + " WHERE " +
                 keyCondition("="),
             key);
}

std::int64_t TableBrowser::position(const RowKey& key) {
  // Counting the smaller keys gives the 0-based offset that page() takes: among keys 3, 5 and 8,
  // the position of 8 is 2. A key that is gone, such as 6, also gives 2, the place it would have.
  auto statement = db_.prepare("SELECT COUNT(*) FROM " + db_.dialect().quoteIdentifier(info_.name) + " WHERE " +
                               keyCondition("<"));
  for (std::size_t k = 0; k < key.size(); ++k) statement->bind(static_cast<int>(k) + 1, key[k]);
  statement->step();
  return statement->column(0).asInteger();
}

std::optional<BrowsedRow> TableBrowser::first() {
  return one("SELECT " + selectList() + " FROM " + db_.dialect().quoteIdentifier(info_.name) + orderBy(false) +
                 " LIMIT 1",
             {});
}

std::optional<BrowsedRow> TableBrowser::last() {
  return one("SELECT " + selectList() + " FROM " + db_.dialect().quoteIdentifier(info_.name) + orderBy(true) +
                 " LIMIT 1",
             {});
}

std::optional<BrowsedRow> TableBrowser::after(const RowKey& key) {
  return one("SELECT " + selectList() + " FROM " + db_.dialect().quoteIdentifier(info_.name) + " WHERE " +
                 keyCondition(">") + orderBy(false) + " LIMIT 1",
             key);
}

std::optional<BrowsedRow> TableBrowser::before(const RowKey& key) {
  // Descending order makes the nearest smaller key the first result; ascending order would return
  // the first row of the table instead.
  return one("SELECT " + selectList() + " FROM " + db_.dialect().quoteIdentifier(info_.name) + " WHERE " +
                 keyCondition("<") + orderBy(true) + " LIMIT 1",
             key);
}

std::string TableBrowser::assignmentsList(const std::vector<ColumnAssignment>& values, bool forUpdate) const {
  std::string list;
  for (const auto& [column, value] : values) {
    // The given name serves only for the lookup; the catalogue's own spelling is quoted into the
    // SQL, so an unknown name throws before any statement is prepared.
    const auto index = columnIndex(column);
    if (!index) {
      throw db::Error::shown(db::ErrorKind::kNoSuchObject, "table " + info_.name + " has no column " + column);
    }
    const std::string quoted = db_.dialect().quoteIdentifier(info_.columns[*index].name);
    // For columns a and b this gives "a", "b" for an insert and "a" = ?, "b" = ? for an update.
    // The order of the values is kept, since the callers bind by it.
    list += (list.empty() ? "" : ", ") + quoted + (forUpdate ? " = ?" : "");
  }
  return list;
}

RowKey TableBrowser::returnedKey(db::Statement& statement) const {
  RowKey key;
  // A RETURNING clause lists the key alone, so its parts start at column 0, unlike in readRow,
  // where they follow the table's columns.
  for (std::size_t k = 0; k < keyExpressions_.size(); ++k) key.push_back(statement.column(static_cast<int>(k)));
  return key;
}

RowKey TableBrowser::insert(const std::vector<ColumnAssignment>& values) {
  const std::string table = db_.dialect().quoteIdentifier(info_.name);
  std::string sql;
  if (values.empty()) {
    // With no values there is no column list to write, so the database fills the whole row from
    // its defaults.
    sql = "INSERT INTO " + table + " DEFAULT VALUES";
  } else {
    std::string marks;
    for (std::size_t v = 0; v < values.size(); ++v) marks += v == 0 ? "?" : ", ?";
    sql = "INSERT INTO " + table + " (" + assignmentsList(values, false) + ") VALUES (" + marks + ")";
  }
  auto statement = db_.prepare(sql + " RETURNING " + keyColumnsList());
  for (std::size_t v = 0; v < values.size(); ++v) statement->bind(static_cast<int>(v) + 1, values[v].second);
  if (!statement->step()) {
    throw db::Error::shown(db::ErrorKind::kGeneral, "the new row of " + info_.name + " was not written");
  }
  RowKey key = returnedKey(*statement);
  // Steps to the end so that the statement has finished before the key is returned; the key was
  // already copied out above.
  while (statement->step()) {
  }
  return key;
}

RowKey TableBrowser::update(const RowKey& key, const std::vector<ColumnAssignment>& values) {
  // An UPDATE needs at least one assignment, so with nothing to change only the row's existence is
  // checked, and a missing row fails just as it does below.
  if (values.empty()) {
    if (!find(key)) {
      throw db::Error::shown(db::ErrorKind::kGeneral, "the row of " + info_.name + " being changed no longer exists");
    }
    return key;
  }
  auto statement = db_.prepare("UPDATE " + db_.dialect().quoteIdentifier(info_.name) + " SET " +
                               assignmentsList(values, true) + " WHERE " + keyCondition("=") + " RETURNING " +
                               keyColumnsList());
  // The SET markers precede those of the WHERE clause: two values and a one-part key take
  // positions 1, 2 and 3.
  int position = 1;
  for (const auto& assignment : values) statement->bind(position++, assignment.second);
  for (const db::Value& part : key) statement->bind(position++, part);
  if (!statement->step()) {
    throw db::Error::shown(db::ErrorKind::kGeneral, "the row of " + info_.name + " being changed no longer exists");
  }
  // RETURNING reports the row as it is after the change, so an edited key column or a new row
  // identity shows up here; the caller's old key may no longer find the row.
  RowKey newKey = returnedKey(*statement);
  while (statement->step()) {
  }
  return newKey;
}

bool TableBrowser::remove(const RowKey& key) {
  auto statement =
      db_.prepare("DELETE FROM " + db_.dialect().quoteIdentifier(info_.name) + " WHERE " + keyCondition("="));
  for (std::size_t k = 0; k < key.size(); ++k) statement->bind(static_cast<int>(k) + 1, key[k]);
  return statement->execute() > 0;
}

}  // namespace data
