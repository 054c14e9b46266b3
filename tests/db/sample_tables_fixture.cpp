// The sample tables of the database layer's tests.
#include "sample_tables_fixture.h"

namespace db_tests {

using db::ColumnType;

const db::TableSpec& itemsSpec() {
  static const db::TableSpec spec{"Items",
                                  {{"ID", ColumnType::kIdentity},
                                   {"Name", ColumnType::kText, 10, true},
                                   {"Day", ColumnType::kDate},
                                   {"Stamp", ColumnType::kTimestamp},
                                   {"Clock", ColumnType::kTime},
                                   {"Flag", ColumnType::kBoolean},
                                   {"Amount", ColumnType::kDecimal},
                                   {"Quantity", ColumnType::kInteger, 0, false, "7"},
                                   {"Payload", ColumnType::kBlob}},
                                  {},
                                  {{"Day", {"Day", "Name"}}}};
  return spec;
}

const db::TableSpec& notesSpec() {
  static const db::TableSpec spec{"Notes", {{"Owner", ColumnType::kText, 10}, {"Body", ColumnType::kText}}, {}, {}};
  return spec;
}

void createSampleTables(db::Connection& connection) {
  for (const db::TableSpec* spec : {&itemsSpec(), &notesSpec()}) {
    connection.exec(connection.dialect().createTable(*spec, false));
    for (const db::IndexSpec& index : spec->indexes) {
      connection.exec(connection.dialect().createIndex(*spec, index, false));
    }
  }
}

}  // namespace db_tests
