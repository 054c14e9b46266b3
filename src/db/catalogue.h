// What the catalogue of a database says about a table: its columns and indexes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/value.h"

namespace db {

struct ColumnInfo {
  std::string name;          // as stored (PostgreSQL folds unquoted names to lower case)
  std::string declaredType;  // as declared ("VARCHAR(15)", "character varying(15)", "DATE", ...)
  ValueKind kind = ValueKind::kText;  // what values of the column read back as
  std::optional<int> maxLength;       // characters a text column holds, when limited
  bool notNull = false;
  int primaryKeyPosition = 0;  // 1-based position in the primary key, 0 when not part of it
  bool identity = false;       // assigned by the database on insert
};

struct IndexInfo {
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
  bool primary = false;
};

struct TableInfo {
  std::string name;  // as stored
  std::vector<ColumnInfo> columns;
  std::vector<IndexInfo> indexes;
  std::vector<std::string> primaryKey;  // column names in key order; empty when none

  // The column of that name in any letter case, or nullptr.
  const ColumnInfo* findColumn(std::string_view column) const;
  // The index named `index` or "<table>_<index>", in any letter case, or nullptr.
  const IndexInfo* findIndex(std::string_view index) const;
  // The identity column, or nullptr.
  const ColumnInfo* identityColumn() const;
};

// Lower-case ASCII copy, for comparing names.
std::string lowerAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Reads a column's kind and text length from its declared type, the same way for
// every backend ("VARCHAR(15)" and "character varying(15)" give text of 15).
void classifyDeclaredType(ColumnInfo& column);

}  // namespace db
