// The parts of SQL text that every backend writes the same way.
#include "db/dialect.h"

namespace db {

// Starts with a space so it can be appended directly to a finished SELECT.
std::string Dialect::skipLockedRows() const { return locksRows() ? " FOR UPDATE SKIP LOCKED" : ""; }

std::string Dialect::quoteIdentifier(std::string_view identifier) const {
  std::string out = "\"";
  for (char c : identifier) {
    // Doubling keeps a quote inside the name from ending it: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Keeps the name as written; a backend that stores names in another form overrides this, and the
// builders below follow it.
std::string Dialect::storedName(std::string_view name) const { return std::string(name); }

std::string Dialect::literal(const Value& value) const {
  switch (value.kind()) {
    case ValueKind::kNull: return "NULL";
    case ValueKind::kInteger:
    // Numbers go in unquoted; the other kinds pass through the backend's own forms.
    case ValueKind::kDecimal: return value.asText();
    case ValueKind::kText: return text(value.text());
    case ValueKind::kDate: return date(value.date());
    case ValueKind::kTime: return time(value.time());
    case ValueKind::kDateTime: return timestamp(value.dateTime());
    case ValueKind::kBoolean: return boolean(value.boolean());
    case ValueKind::kBlob: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string out = "X'";
      for (std::uint8_t b : value.asBlob()) {
        // High half of the byte first, then the low half: 0x2F gives '2' and then 'F'.
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      return out + "'";
    }
  }
  // Every case above returns, so only a kind without a case gets here.
  return "NULL";
}

std::string Dialect::columnConstraint(std::string_view, const ColumnSpec&) const { return {}; }

std::string Dialect::createTable(const TableSpec& table, bool temporary) const {
  std::string sql = temporary ? "CREATE TEMP TABLE IF NOT EXISTS " : "CREATE TABLE IF NOT EXISTS ";
  // storedName comes before the quoting, because a quoted name keeps its letter case and must
  // already be in its stored form.
  sql += quoteIdentifier(storedName(table.name)) + " (";
  bool first = true;
  for (const ColumnSpec& column : table.columns) {
    if (!first) sql += ", ";
    first = false;
    // identityColumn gives the whole definition, so type, NOT NULL, default and constraint are
    // skipped for this column.
    if (column.type == ColumnType::kIdentity) {
      sql += identityColumn(quoteIdentifier(storedName(column.name)));
      continue;
    }
    sql += quoteIdentifier(storedName(column.name)) + " " + columnType(column);
    if (column.notNull) sql += " NOT NULL";
    // The default is pasted in as SQL, so a text default must already carry its quotes.
    if (column.defaultSql) sql += " DEFAULT " + *column.defaultSql;
    const std::string constraint = columnConstraint(table.name, column);
    if (!constraint.empty()) sql += " " + constraint;
  }
  if (!table.primaryKey.empty()) {
    sql += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < table.primaryKey.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += quoteIdentifier(storedName(table.primaryKey[i]));
    }
    sql += ")";
  }
  return sql + ")";
}

// The unnamed last parameter, `temporary`, makes no difference here; a backend that needs it
// overrides this method.
std::string Dialect::createIndex(const TableSpec& table, const IndexSpec& index, bool) const {
  std::string sql = index.unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ";
  sql += quoteIdentifier(storedName(table.storedIndexName(index))) + " ON " + quoteIdentifier(storedName(table.name)) +
         " (";
  for (std::size_t i = 0; i < index.columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quoteIdentifier(storedName(index.columns[i]));
  }
  sql += ")";
  // The condition is raw SQL and turns this into a partial index, covering only the rows that meet
  // it.
  if (!index.where.empty()) sql += " WHERE " + index.where;
  return sql;
}

// Plain LIKE, which suits only a backend whose LIKE already tells letter case apart; others must
// override it.
std::string Dialect::caseSensitiveLike(std::string_view expression, std::string_view pattern) const {
  return std::string(expression) + " LIKE " + std::string(pattern);
}

// For table t, columns id and name, and key id, the result is INSERT INTO "t" ("id", "name")
// VALUES (?, ?) ON CONFLICT ("id") DO UPDATE SET "name" = excluded."name".
std::string Dialect::upsert(std::string_view table, const std::vector<std::string>& columns,
                            const std::vector<std::string>& keyColumns) const {
  std::string names, params, keys, updates;
  for (const std::string& column : columns) {
    // Both lists grow together, so the parameters stay in the order of `columns`.
    if (!names.empty()) names += ", ", params += ", ";
    names += quoteIdentifier(storedName(column));
    params += "?";
    bool isKey = false;
    // An exact comparison: keys must be spelled as in `columns`, or the key column lands in the
    // SET list too.
    for (const std::string& key : keyColumns) isKey = isKey || key == column;
    if (!isKey) {
      if (!updates.empty()) updates += ", ";
      // `excluded` is the row the INSERT tried to write, so no value needs binding twice.
      updates += quoteIdentifier(storedName(column)) + " = excluded." + quoteIdentifier(storedName(column));
    }
  }
  for (const std::string& key : keyColumns) {
    if (!keys.empty()) keys += ", ";
    keys += quoteIdentifier(storedName(key));
  }
  std::string sql = "INSERT INTO " + quoteIdentifier(storedName(table)) + " (" + names + ") VALUES (" + params + ") ON CONFLICT (" +
                    keys + ")";
  // When every column is a key there is nothing to set, and SET needs at least one assignment; the
  // existing row then stays as it is.
  return sql + (updates.empty() ? " DO NOTHING" : " DO UPDATE SET " + updates);
}

}  // namespace db
