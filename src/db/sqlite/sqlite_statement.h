// A prepared SQLite statement; reads DATE, TIME, TIMESTAMP and BOOLEAN columns back
// as dates, times and booleans by their declared type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/statement.h"

struct sqlite3_stmt;

namespace db {

class SqliteConnection;
class SqliteStatementCache;

class SqliteStatement final : public Statement {
 public:
  // Throws db::Error when the text does not compile or holds more than one statement.
  SqliteStatement(SqliteConnection& connection, std::string_view sql);
  ~SqliteStatement() override;

  void bind(int position, const Value& value) override;
  void bind(std::string_view name, const Value& value) override;
  void clearBindings() override;
  int parameterCount() const override;
  bool step() override;
  void reset() override;
  std::int64_t changes() const override { return changes_; }
  int columnCount() const override { return static_cast<int>(names_.size()); }
  const std::string& columnName(int index) const override;
  Value column(int index) const override;
  const std::string& sql() const override { return sql_; }

 private:
  // The columns' names and declared kinds, as the statement is compiled now.
  void readColumns();

  SqliteConnection& connection_;
  std::weak_ptr<SqliteStatementCache> cache_;  // where the compiled statement goes back to
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
  std::vector<std::string> names_;
  std::vector<ValueKind> declared_;  // kNull where the declared type says nothing special
  int reprepares_ = 0;  // times SQLite compiled the statement again when its columns were read
  bool done_ = false;
  std::int64_t changes_ = 0;
};

}  // namespace db
