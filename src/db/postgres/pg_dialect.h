// SQL text for PostgreSQL: native DATE/TIME/TIMESTAMP, lower-case stored names,
// identity columns, an advisory lock as the write lock.
#pragma once

#include <cstdint>

#include "db/dialect.h"

namespace db {

class PgDialect final : public Dialect {
 public:
  // The advisory lock key every write transaction takes.
  static constexpr std::int64_t kWriteLockKey = 7'384'629'011;

  std::string_view name() const override { return "PostgreSQL"; }
  std::string storedName(std::string_view name) const override;
  std::string columnType(const ColumnSpec& column) const override;
  std::string identityColumn(std::string_view quotedName) const override;
  std::string castToDate(std::string_view expression) const override;
  std::string castToTime(std::string_view expression) const override;
  std::string tableExistsQuery() const override;
  std::vector<std::string> beginWriteTransaction() const override;
  std::vector<std::string> repairTable(std::string_view quotedTable) const override;
  std::string rowIdentity() const override { return "ctid"; }
  std::string upperAscii(std::string_view expression) const override;
  bool locksRows() const override { return true; }
  bool rebuildsIndexesCheaply() const override { return false; }
  bool keepsDeletedTemporaryRows() const override { return true; }
  // TRUNCATE: gives the table's space back at once, which DELETE would not.
  std::string emptyTable(std::string_view quotedTable) const override;
  std::vector<std::string> refreshStatistics() const override { return {"VACUUM ANALYZE"}; }
  std::vector<std::string> advanceIdentity(std::string_view table, std::string_view column) const override;
  std::vector<std::string> markChanges(const ChangeMark& mark) const override;
};

}  // namespace db
