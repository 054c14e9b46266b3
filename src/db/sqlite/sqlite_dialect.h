// SQL text for SQLite: dates as ISO texts, booleans as 1/0, date()/time() for casts.
#pragma once

#include "db/dialect.h"

namespace db {

class SqliteDialect final : public Dialect {
 public:
  std::string_view name() const override { return "SQLite"; }

  // Literals in exactly the text forms values are stored in, so that comparing a
  // column with a literal compares like with like: '2008-03-07', '07:30:00',
  // '2008-03-07 07:30:00' (minute precision, seconds written as 00), 1 and 0.
  std::string date(util::Date value) const override;
  std::string time(util::Time value) const override;
  std::string timestamp(const util::DateTime& value) const override;
  std::string boolean(bool value) const override;

  std::string columnType(const ColumnSpec& column) const override;
  std::string identityColumn(std::string_view quotedName) const override;
  // SQLite does not enforce VARCHAR lengths: a named CHECK does, so that statements
  // written as text are refused the same way a server database refuses them.
  std::string columnConstraint(std::string_view table, const ColumnSpec& column) const override;
  std::string createIndex(const TableSpec& table, const IndexSpec& index, bool temporary) const override;
  std::string castToDate(std::string_view expression) const override;
  std::string castToTime(std::string_view expression) const override;
  std::string tableExistsQuery() const override;
  std::vector<std::string> beginWriteTransaction() const override;
  std::vector<std::string> repairTable(std::string_view quotedTable) const override;
  std::string rowIdentity() const override { return "rowid"; }
  std::string upperAscii(std::string_view expression) const override;
  bool locksRows() const override { return false; }
  bool rebuildsIndexesCheaply() const override { return true; }
  bool keepsDeletedTemporaryRows() const override { return false; }
  // DELETE without WHERE: SQLite drops the table's pages whole instead of row by row.
  std::string emptyTable(std::string_view quotedTable) const override;
  // None: without ANALYZE's statistics the planner's choice for our queries is the index
  // each names, which is what the server runs with.
  std::vector<std::string> refreshStatistics() const override { return {}; }
  std::vector<std::string> advanceIdentity(std::string_view, std::string_view) const override { return {}; }
  std::vector<std::string> markChanges(const ChangeMark& mark) const override;
};

}  // namespace db
