// Many rows into one PostgreSQL table with COPY ... FROM STDIN, sent in large chunks.
#pragma once

#include <string>

#include "db/bulk_insert.h"

namespace db {

class PgConnection;

class PgBulkInsert final : public BulkInsert {
 public:
  PgBulkInsert(PgConnection& connection, std::string copySql, std::size_t columns);
  void add(const std::vector<Value>& row) override;
  std::int64_t finish() override;

 private:
  void flush();

  PgConnection& connection_;
  std::string copySql_;
  std::size_t columns_;
  std::string buffer_;
  std::int64_t count_ = 0;
};

}  // namespace db
