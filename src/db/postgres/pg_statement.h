// A PostgreSQL statement: run with PQexecParams, or prepared on the server once its text
// runs a second time on the connection (PgPreparedTexts); results read back typed by
// column type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/postgres/pg_sql.h"
#include "db/statement.h"

struct pg_result;

namespace db {

class PgConnection;

class PgStatement final : public Statement {
 public:
  PgStatement(PgConnection& connection, std::string_view sql);
  ~PgStatement() override;

  void bind(int position, const Value& value) override;
  void bind(std::string_view name, const Value& value) override;
  void clearBindings() override;
  int parameterCount() const override { return translated_.parameterCount; }
  bool step() override;
  void reset() override;
  std::int64_t changes() const override { return changes_; }
  int columnCount() const override { return static_cast<int>(names_.size()); }
  const std::string& columnName(int index) const override;
  Value column(int index) const override;
  const std::string& sql() const override { return sql_; }

 private:
  void run();
  void clearResult();

  PgConnection& connection_;
  std::string sql_;
  pg::TranslatedSql translated_;
  std::vector<std::optional<std::string>> params_;
  pg_result* result_ = nullptr;
  bool executed_ = false;
  int row_ = -1;
  int rowCount_ = 0;
  std::int64_t changes_ = 0;
  std::vector<std::string> names_;
  std::vector<unsigned int> types_;
};

}  // namespace db
