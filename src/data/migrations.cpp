// Numbered schema migrations and the check of the schema after them.
#include "data/migrations.h"

#include <algorithm>
#include <initializer_list>

#include "data/change_marks.h"
#include "data/schema.h"
#include "db/catalogue.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"

namespace data {
namespace {

// Brings a booking database to the newest schema and then checks that the schema is complete.
// migrate calls runNextStep until it returns false; each call opens its own write transaction,
// reads the version afresh, and either applies one step or, at version 0, creates everything at
// once. The row for a version goes into SchemaVersion in the same transaction as the change it
// records, so the two are committed together. Only then does migrate switch to the write-ahead log
// and let checkTables put back absent tables and indexes.
constexpr const char* kVersionTable = "SchemaVersion";

// The table name stands again in kVersionTable and in the SQL of recordedVersion and record, so a
// rename has to change all of them.
const db::TableSpec& versionTableSpec() {
  static const db::TableSpec spec{"SchemaVersion",
                                  {{"Version", db::ColumnType::kInteger, 0, true},
                                   {"Description", db::ColumnType::kText, 200},
                                   {"AppliedAt", db::ColumnType::kTimestamp}},
                                  {"Version"},
                                  {}};
  return spec;
}

// The table comes first because an index can only be created on a table that exists.
void createTable(db::Connection& connection, const db::TableSpec& table) {
  connection.exec(connection.dialect().createTable(table, false));
  for (const db::IndexSpec& index : table.indexes) connection.exec(connection.dialect().createIndex(table, index, false));
}

// The named indexes of a stored table, as the table's newest form declares them.
void createIndexes(db::Connection& connection, std::string_view tableName, std::initializer_list<std::string_view> names) {
  // tableName must be a table of the schema, since the result is dereferenced directly.
  const db::TableSpec& table = *findSchemaTable(tableName);
  for (const db::IndexSpec& index : table.indexes) {
    // A name that the table's spec does not declare matches nothing and is passed over without an
    // error.
    if (std::find(names.begin(), names.end(), index.name) != names.end()) {
      connection.exec(connection.dialect().createIndex(table, index, false));
    }
  }
}

void createAllTables(db::Connection& connection) {
  for (const db::TableSpec& table : schemaTables()) createTable(connection, table);
  createChangeMarks(connection);
}

// The highest number counts, so the rows of earlier steps stay as a history: rows 3, 4 and 5 give
// 5.
int recordedVersion(db::Connection& connection) {
  return static_cast<int>(connection.queryValue("SELECT MAX(Version) FROM SchemaVersion").asInteger());
}

// Opens no transaction of its own; the caller's must also hold the change that the row stands for.
void record(db::Connection& connection, int version, const std::string& description) {
  connection.execute("INSERT INTO SchemaVersion (Version, Description, AppliedAt) VALUES (?, ?, CURRENT_TIMESTAMP)",
                     {db::Value(version), db::Value(description)});
}

// Runs one step under the write lock; returns false when there was nothing left to do.
bool runNextStep(db::Connection& connection, MigrationReport& report, bool first) {
  db::Transaction transaction(connection, db::Transaction::Kind::kWrite);
  int version = 0;
  if (connection.tableExists(kVersionTable)) {
    version = recordedVersion(connection);
  } else if (!connection.tables().empty()) {
    throw db::Error(db::ErrorKind::kNotADatabase,
                    "database " + connection.describe() +
                        " holds tables but no SchemaVersion: it is not a booking database; it was left as it is");
  }
  // Later rounds start from a version in between, which would overwrite the one the database
  // really came with.
  if (first) report.fromVersion = version;
  const int newest = newestSchemaVersion();
  if (version > newest) {
    throw db::Error("database " + connection.describe() + " is of schema version " + std::to_string(version) +
                    ", newer than this program knows (" + std::to_string(newest) + ")");
  }
  // This is also how every successful run ends: the round after the last step finds the newest
  // version and stops the loop.
  if (version == newest) {
    transaction.commit();
    report.toVersion = version;
    return false;
  }
  // A database without tables skips the single steps. With 5 as the newest version it gets one
  // row, Version 5, and the next round has nothing to do.
  if (version == 0) {
    createTable(connection, versionTableSpec());
    createAllTables(connection);
    record(connection, newest, "created");
    report.toVersion = newest;
  } else {
    // The current version is the index of the next step: at version 3, entry 3 is the step to
    // version 4. This holds only while the list has no gaps and stays in order; an index past its
    // end makes at() throw.
    const Migration& step = migrations().at(static_cast<std::size_t>(version));
    step.apply(connection);
    record(connection, step.version, step.description);
    report.toVersion = step.version;
  }
  transaction.commit();
  return true;
}

// Recreates tables and indexes dropped by hand; a missing column cannot be put back
// with its data, so it stops the start with a clear message.
void checkTables(db::Connection& connection, MigrationReport& report) {
  db::Transaction transaction(connection, db::Transaction::Kind::kWrite);
  for (const db::TableSpec& spec : schemaTables()) {
    if (!connection.tableExists(spec.name)) {
      createTable(connection, spec);
      report.recreatedTables.push_back(spec.name);
      // createTable has already made the table's indexes, so they are not looked for or reported
      // one by one.
      continue;
    }
    const db::TableInfo info = connection.table(spec.name);
    for (const db::ColumnSpec& column : spec.columns) {
      // Columns are checked before the indexes, because an index on an absent column could not be
      // created.
      if (info.findColumn(column.name) == nullptr) {
        throw db::Error(db::ErrorKind::kNoSuchObject, "table " + spec.name + " of database " +
                                                          connection.describe() + " lacks its column " + column.name +
                                                          "; restore the database from a backup");
      }
    }
    for (const db::IndexSpec& index : spec.indexes) {
      if (info.findIndex(index.name) != nullptr) continue;
      connection.exec(connection.dialect().createIndex(spec, index, false));
      report.recreatedIndexes.push_back(spec.name + "." + index.name);
    }
  }
  // Triggers dropped by hand would leave the mark unchanged while the series change.
  createChangeMarks(connection);
  transaction.commit();
}

}  // namespace

// Steps 2, 3 and 5 take their tables and indexes from the newest schema, not from a copy of its
// form at that version. A database passing through step 2 therefore gets MailOutbox as
// schemaTables() declares it today, and a later step that alters such a table must allow for that.
const std::vector<Migration>& migrations() {
  // Index i holds the step to version i + 1.
  static const std::vector<Migration> steps{
      {1, "tables of the booking database", createAllTables},
      {2, "mail outbox", [](db::Connection& connection) { createTable(connection, *findSchemaTable("MailOutbox")); }},
      {3, "indexes of a period's bookings and of a resource's equipment bookings",
       [](db::Connection& connection) {
         createIndexes(connection, "bookings", {"OneTime", "Series"});
         createIndexes(connection, "EquipmentBookings", {"Resource"});
       }},
      {4, "a mark of every change to the bookings' series", createChangeMarks},
      {5, "tokens of programs",
       [](db::Connection& connection) { createTable(connection, *findSchemaTable("ApiTokens")); }},
  };
  return steps;
}

// Taken from the last entry, so appending a step raises the target version by itself.
int newestSchemaVersion() { return migrations().back().version; }

// Takes no write lock, so the answer can be out of date once another process migrates the
// database.
int schemaVersion(db::Connection& connection) {
  if (!connection.tableExists(kVersionTable)) return 0;
  return recordedVersion(connection);
}

MigrationReport migrate(db::Connection& connection) {
  MigrationReport report;
  // From version 3 the loop runs three rounds: to 4, to 5, and one that finds nothing left; the
  // report then says from 3 to 5.
  bool first = true;
  while (runNextStep(connection, report, first)) first = false;
  // Recognised as ours: now the journal may be switched (a file not ours stays untouched).
  connection.useWriteAheadLog();
  // Has to follow the steps, because it compares with the newest schema: an older database would
  // seem to lack the columns that its remaining steps bring.
  checkTables(connection, report);
  return report;
}

}  // namespace data
