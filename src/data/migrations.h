// Creating and upgrading the booking database at start: numbered migrations recorded in
// table SchemaVersion, then a check that every table, column and index is there.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace data {

struct Migration {
  int version;
  std::string description;
  // Brings a database of version - 1 to `version`; runs inside a write transaction.
  std::function<void(db::Connection&)> apply;
};

// The upgrade steps in version order. A new database is created in the newest form
// (schemaTables()) and recorded at the newest version, so a change to the schema adds
// both a migration here (for existing databases) and the change to schemaTables().
const std::vector<Migration>& migrations();
int newestSchemaVersion();

struct MigrationReport {
  int fromVersion = 0;  // 0 for a new database
  int toVersion = 0;
  std::vector<std::string> recreatedTables;   // found missing and created empty
  std::vector<std::string> recreatedIndexes;  // "<table>.<index>" found missing and created
};

// The version recorded in the database; 0 when it has no SchemaVersion table.
int schemaVersion(db::Connection& connection);

// Brings the database to the newest version, one transaction per migration, each
// holding the database-wide write lock from before it reads the version, so two
// processes starting at once never run a migration twice. Then recreates any table or
// index that was dropped by hand. Safe to run at every start. Throws db::Error naming
// the database when it holds tables but no SchemaVersion (not a database of ours; left
// as it is), when it is of a newer version than this program knows, or when a table
// lacks one of its columns.
MigrationReport migrate(db::Connection& connection);

}  // namespace data
