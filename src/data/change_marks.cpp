// Marks of change: a table of tokens kept by triggers on the tables they watch.
#include "data/change_marks.h"

#include <random>
#include <string>

#include "data/schema.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/table_spec.h"

namespace data {
namespace {

constexpr const char* kMarksTable = "ChangeMarks";
constexpr const char* kSeriesMark = "bookings series";

const db::TableSpec& marksTableSpec() {
  static const db::TableSpec spec{
      kMarksTable,
      {{"Name", db::ColumnType::kText, 30, true}, {"Token", db::ColumnType::kBigInt, 0, true}},
      {"Name"},
      {}};
  return spec;
}

// kSeriesBookings on a trigger's NEW or OLD row.
std::string seriesRow(std::string_view row) {
  const std::string freq = std::string(row) + ".Freq";
  return "(" + freq + "<>'s' OR " + freq + " IS NULL)";
}

}  // namespace

void createChangeMarks(db::Connection& connection) {
  const db::Dialect& dialect = connection.dialect();
  connection.exec(dialect.createTable(marksTableSpec(), false));
  const std::string table = dialect.quoteIdentifier(dialect.storedName(kMarksTable));
  // A new mark starts from a random token, as every later one: a database made again
  // from nothing must not repeat the tokens of the one that was there before.
  if (connection.queryValue("SELECT COUNT(*) FROM " + table + " WHERE Name=?", {db::Value(kSeriesMark)}).asInteger() == 0) {
    std::random_device random;
    const std::int64_t token = (std::int64_t{random()} << 31) ^ std::int64_t{random()};
    connection.execute("INSERT INTO " + table + " (Name, Token) VALUES (?, ?)", {db::Value(kSeriesMark), db::Value(token)});
  }
  const db::ChangeMark mark{"bookings_series", "bookings", seriesRow, kMarksTable, "Name", "Token", kSeriesMark};
  for (const std::string& statement : dialect.markChanges(mark)) connection.exec(statement);
}

std::optional<std::int64_t> seriesChangeToken(db::Connection& connection) {
  auto query = connection.prepare("SELECT Token FROM ChangeMarks WHERE Name=?");
  query->bind(1, kSeriesMark);
  if (!query->step()) return std::nullopt;
  return query->column(0).asInteger();
}

}  // namespace data
