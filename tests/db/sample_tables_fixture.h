// Two small tables for the database layer's tests, created through the dialect: one
// with an identity key and every column type, one without a key.
#pragma once

#include "db/connection.h"
#include "db/table_spec.h"

namespace db_tests {

// Items: ID identity, Name VARCHAR(10) NOT NULL, Day DATE, Stamp TIMESTAMP, Clock TIME,
// Flag BOOLEAN, Amount decimal, Quantity INTEGER DEFAULT 7, Payload blob; index "Day" (Day, Name).
const db::TableSpec& itemsSpec();
// Notes: Owner VARCHAR(10), Body TEXT; no key.
const db::TableSpec& notesSpec();
void createSampleTables(db::Connection& connection);

}  // namespace db_tests
