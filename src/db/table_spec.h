// A database-neutral description of a table (columns, key, indexes) that a Dialect
// renders into CREATE TABLE and CREATE INDEX statements.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace db {

enum class ColumnType {
  kInteger,   // 32-bit whole number
  kBigInt,    // 64-bit whole number
  kIdentity,  // 64-bit whole number assigned by the database on insert; the primary key
  kDecimal,   // floating-point number
  kText,      // text; `length` > 0 gives the most characters it holds, 0 no limit
  kDate,
  kTime,
  kTimestamp,
  kBoolean,
  kBlob,
};

struct ColumnSpec {
  ColumnSpec(std::string columnName, ColumnType columnType, int maxLength = 0, bool required = false,
             std::optional<std::string> defaultLiteral = std::nullopt)
      : name(std::move(columnName)),
        type(columnType),
        length(maxLength),
        notNull(required),
        defaultSql(std::move(defaultLiteral)) {}

  std::string name;
  ColumnType type = ColumnType::kText;
  int length = 0;        // characters, for kText only
  bool notNull = false;
  std::optional<std::string> defaultSql;  // an SQL literal, e.g. "0"
};

struct IndexSpec {
  IndexSpec(std::string indexName, std::vector<std::string> indexColumns, bool isUnique = false,
            std::string rowCondition = {})
      : name(std::move(indexName)), columns(std::move(indexColumns)), unique(isUnique), where(std::move(rowCondition)) {}

  // The name the system knows the index by; the stored index is named
  // "<table>_<name>", since index names share one namespace per database.
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
  // When not empty, the index holds only the rows meeting this SQL condition (written with
  // unquoted column names, the same on every database). A query uses such an index only
  // when its own condition contains this text as one of its AND-joined terms.
  std::string where;
};

struct TableSpec {
  std::string name;
  std::vector<ColumnSpec> columns;
  std::vector<std::string> primaryKey;  // empty: no primary key (a kIdentity column is the key by itself)
  std::vector<IndexSpec> indexes;

  // The stored name of one of this table's indexes.
  std::string storedIndexName(const IndexSpec& index) const { return name + "_" + index.name; }
};

}  // namespace db
