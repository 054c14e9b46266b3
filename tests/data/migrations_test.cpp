// Creating and upgrading the database at start: versions, repeated and simultaneous
// starts, tables dropped by hand, and databases that are not ours.
#include "data/migrations.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

#include "data/schema.h"
#include "db/error.h"
#include "db/open.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

// Calls data::migrate() on empty, current, older, damaged, foreign and newer databases, and
// compares its report with what the database then holds. Older states are made by migrating first,
// then dropping objects and lowering the number in SchemaVersion. The report keeps upgrade steps
// apart from repairs: only what was missing at a version that should have it appears as recreated.
// The tests at the end use SQLite files directly, for the file's bytes and its journal mode.
class MigrationsTest : public testing_support::DatabaseTest {
 protected:
  std::int64_t count(const std::string& sql) { return connection().queryValue(sql).asInteger(); }
};

TEST_P(MigrationsTest, ANewDatabaseGetsEveryTableAtTheNewestVersion) {
  // A database without any tables counts as version 0.
  EXPECT_EQ(data::schemaVersion(connection()), 0);
  const data::MigrationReport report = data::migrate(connection());
  EXPECT_EQ(report.fromVersion, 0);
  EXPECT_EQ(report.toVersion, data::newestSchemaVersion());
  // Tables made by the normal steps are not reported as recreated.
  EXPECT_TRUE(report.recreatedTables.empty());
  EXPECT_EQ(data::schemaVersion(connection()), data::newestSchemaVersion());
  for (const db::TableSpec& table : data::schemaTables()) EXPECT_TRUE(connection().tableExists(table.name));
}

TEST_P(MigrationsTest, ASecondStartChangesNothing) {
  data::migrate(connection());
  connection().exec("INSERT INTO Resources (Resource) VALUES ('Room 1')");
  const data::MigrationReport again = data::migrate(connection());
  EXPECT_EQ(again.fromVersion, data::newestSchemaVersion());
  EXPECT_EQ(again.toVersion, data::newestSchemaVersion());
  EXPECT_TRUE(again.recreatedTables.empty());
  EXPECT_TRUE(again.recreatedIndexes.empty());
  // A second start adds no further version row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SchemaVersion"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Resources"), 1);
}

TEST_P(MigrationsTest, TwoProcessesStartingAtOnceMigrateOnce) {
  std::vector<std::unique_ptr<db::Connection>> connections;
  // Each thread gets its own connection, opened here before any thread starts, so that only the
  // migrations compete.
  for (int i = 0; i < 4; ++i) connections.push_back(database().connect());
  // Sized in advance: each thread writes only its own element, so the vector never moves and needs
  // no lock.
  std::vector<std::string> failures(connections.size());
  std::vector<std::thread> starts;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    // `i` is captured by value because the loop goes on changing it while the threads run.
    starts.emplace_back([&, i] {
      try {
        data::migrate(*connections[i]);
      } catch (const std::exception& e) {
        // An exception leaving a thread would end the whole test program, so its text is kept and
        // checked after the join.
        failures[i] = e.what();
      }
    });
  }
  for (std::thread& start : starts) start.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  // More than one row would mean that a second start had migrated as well.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SchemaVersion"), 1);
  EXPECT_EQ(data::schemaVersion(connection()), data::newestSchemaVersion());
}

TEST_P(MigrationsTest, TablesAndIndexesDroppedByHandAreCreatedAgain) {
  data::migrate(connection());
  connection().exec("INSERT INTO Resources (Resource) VALUES ('Room 1')");
  connection().exec("DROP TABLE RAAG");
  const db::TableSpec* bookings = data::findSchemaTable("bookings");
  // The index is dropped under the name the backend stores, so the name passes through the table's
  // and the dialect's naming before it is quoted.
  connection().exec("DROP INDEX " + connection().dialect().quoteIdentifier(
                                        connection().dialect().storedName(bookings->storedIndexName(bookings->indexes[0]))));
  const data::MigrationReport report = data::migrate(connection());
  EXPECT_EQ(report.recreatedTables, std::vector<std::string>{"RAAG"});
  // Indexes are reported as table and index name joined by a dot, not under their stored name.
  EXPECT_EQ(report.recreatedIndexes, std::vector<std::string>{"bookings.EndDate"});
  // Asked in small letters on purpose: table names are found whatever their case.
  EXPECT_TRUE(connection().tableExists("raag"));
  EXPECT_NE(connection().table("bookings").findIndex("EndDate"), nullptr);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Resources"), 1) << "other tables keep their rows";
}

TEST_P(MigrationsTest, ADatabaseOfVersionTwoGetsThePeriodIndexes) {
  data::migrate(connection());
  const db::Dialect& dialect = connection().dialect();
  const std::pair<const char*, const char*> added[] = {
      {"bookings", "OneTime"}, {"bookings", "Series"}, {"EquipmentBookings", "Resource"}};
  for (const auto& [table, index] : added) {
    const db::TableSpec* spec = data::findSchemaTable(table);
    // Stored index names join table and index with an underscore, as in "bookings_OneTime".
    connection().exec("DROP INDEX " + dialect.quoteIdentifier(dialect.storedName(spec->name + "_" + index)));
  }
  // With the newest version left in place, the missing indexes would count as damage and be
  // reported as recreated.
  connection().exec("UPDATE SchemaVersion SET Version=2");
  const data::MigrationReport report = data::migrate(connection());
  EXPECT_EQ(report.fromVersion, 2);
  EXPECT_EQ(report.toVersion, data::newestSchemaVersion());
  EXPECT_TRUE(report.recreatedIndexes.empty()) << "the step made them, not the repair";
  for (const auto& [table, index] : added) EXPECT_NE(connection().table(table).findIndex(index), nullptr) << index;
}

TEST_P(MigrationsTest, ATableWithoutOneOfItsColumnsStopsTheStartClearly) {
  data::migrate(connection());
  connection().exec("DROP TABLE Topics");
  // The table exists, so migrate() does not create it again; the missing Duration column has to
  // stop it, with both names in the message.
  connection().exec("CREATE TABLE Topics (Topic VARCHAR(15) NOT NULL PRIMARY KEY, Color INTEGER)");
  try {
    data::migrate(connection());
    FAIL() << "a table without its Duration column passed";
  } catch (const db::Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Topics"), std::string::npos) << message;
    EXPECT_NE(message.find("Duration"), std::string::npos) << message;
  }
}

TEST_P(MigrationsTest, ADatabaseThatIsNotOursIsLeftAsItIs) {
  // A table of its own and no SchemaVersion: this is what makes the database foreign, whereas an
  // empty one would be set up.
  connection().exec("CREATE TABLE Invoices (Number INTEGER, Amount REAL)");
  connection().exec("INSERT INTO Invoices VALUES (1, 9.5)");
  try {
    data::migrate(connection());
    FAIL() << "migrated a foreign database";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::kNotADatabase);
    EXPECT_NE(std::string(e.what()).find(connection().describe()), std::string::npos) << e.what();
  }
  // Invoices is still the only table, so nothing was created before the refusal.
  EXPECT_EQ(connection().tables().size(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 1);
}

TEST_P(MigrationsTest, ADatabaseOfANewerVersionIsRefused) {
  data::migrate(connection());
  // The row is added beside the current one, so the higher version must decide.
  connection().exec("INSERT INTO SchemaVersion (Version, Description) VALUES (" +
                    std::to_string(data::newestSchemaVersion() + 1) + ", 'from the future')");
  EXPECT_THROW(data::migrate(connection()), db::Error);
}

QUORVAL_ON_ALL_BACKENDS(MigrationsTest);

TEST(MigrationsOnSqlite, ADatabaseFileOfAnotherProgramIsNotChangedByteForByte) {
  testing_support::TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  sqlite3_exec(other, "CREATE TABLE Invoices (Number INTEGER); INSERT INTO Invoices VALUES (1)", nullptr, nullptr,
               nullptr);
  // Closed before the file is read, so that `before` holds everything the other program wrote.
  sqlite3_close(other);
  const std::string before = home.read("PL.sqlite");

  auto connection = db::open(file);
  EXPECT_THROW(data::migrate(*connection), db::Error);
  // Closing first lets SQLite finish its work on the file, so the comparison sees the final bytes.
  connection.reset();
  EXPECT_EQ(home.read("PL.sqlite"), before);
  // Changes could also sit in the write-ahead log, so it must be absent or empty. Existence is
  // asked first because file_size() throws for a missing file.
  EXPECT_FALSE(std::filesystem::exists(file + "-wal") && std::filesystem::file_size(file + "-wal") > 0);
}

TEST(MigrationsOnSqlite, OurDatabaseRunsWithAWriteAheadLog) {
  testing_support::TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  // The connection is a temporary that closes at the end of this statement; SQLite cannot leave
  // WAL mode while another connection is open.
  data::migrate(*db::open(file));
  {
    sqlite3* raw = nullptr;  // e.g. restored by a tool that left the default journal mode
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  auto connection = db::open(file);
  // Opening alone keeps the mode found in the file; it is migrate() that switches it to the log,
  // even with the schema already at the newest version.
  EXPECT_EQ(connection->queryValue("PRAGMA journal_mode").asText(), "delete");
  data::migrate(*connection);
  EXPECT_EQ(connection->queryValue("PRAGMA journal_mode").asText(), "wal");
}

}  // namespace
