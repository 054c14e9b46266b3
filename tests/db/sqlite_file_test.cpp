// Opening SQLite files: missing folders, files that are not databases, damage, the
// settings every connection runs with, and committed rows surviving a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "db/error.h"
#include "db/open.h"
#include "db/table.h"
#include "support/temp_dir.h"

namespace {

using db::Value;
using testing_support::TempDir;

db::ErrorKind openFailure(const std::string& path, std::string* message = nullptr) {
  try {
    db::open(path);
  } catch (const db::Error& e) {
    if (message != nullptr) *message = e.what();
    return e.kind();
  }
  ADD_FAILURE() << "opening " << path << " succeeded";
  return db::ErrorKind::kGeneral;
}

TEST(SqliteFile, AFolderThatCannotHoldTheDatabaseIsReportedByName) {
  TempDir home;
  std::string message;
  EXPECT_EQ(openFailure((home / "Data" / "PL.sqlite").string(), &message), db::ErrorKind::kCannotOpen);
  EXPECT_NE(message.find((home / "Data").string()), std::string::npos) << message;
  EXPECT_NE(message.find("does not exist"), std::string::npos) << message;

  home.write("Data", "a file where the folder should be");
  EXPECT_EQ(openFailure((home / "Data" / "PL.sqlite").string(), &message), db::ErrorKind::kCannotOpen);
  EXPECT_NE(message.find("not a folder"), std::string::npos) << message;

  std::filesystem::create_directories(home / "Dir" / "PL.sqlite");
  EXPECT_EQ(openFailure((home / "Dir" / "PL.sqlite").string(), &message), db::ErrorKind::kCannotOpen);
}

TEST(SqliteFile, AFileThatIsNotADatabaseIsRefusedAndLeftAsItIs) {
  TempDir home;
  const std::string content = "Name;Extension\r\nAnn;123\r\n" + std::string(4096, 'x');
  const auto file = home.write("PL.sqlite", content);
  std::string message;
  EXPECT_EQ(openFailure(file.string(), &message), db::ErrorKind::kNotADatabase);
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_EQ(home.read("PL.sqlite"), content);
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

TEST(SqliteFile, DamageIsClassifiedAsCorruptAndTheFileIsNotRewritten) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  {
    auto connection = db::open(file);
    connection->exec("CREATE TABLE t (a TEXT)");
    auto rows = connection->bulkInsert("t", {"a"});
    for (int i = 0; i < 2000; ++i) rows->add({Value(std::string(100, static_cast<char>('a' + i % 26)))});
    rows->finish();
    connection->exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  {  // Scribble over the pages after the schema page.
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(4096 * 2);
    const std::string garbage(4096 * 8, '\x5A');
    bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  const std::string damaged = home.read("PL.sqlite");
  auto connection = db::open(file);
  try {
    connection->queryValue("SELECT COUNT(*) FROM t WHERE a LIKE 'q%'");
    FAIL() << "damage went unnoticed";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isCorrupt()) << e.what();
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  connection.reset();
  EXPECT_EQ(home.read("PL.sqlite"), damaged);
}

TEST(SqliteFile, RepairRebuildsAnIndexThatNoLongerMatchesItsTable) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  {
    auto connection = db::open(file);
    connection->exec("CREATE TABLE t (a TEXT, b TEXT); CREATE INDEX t_a ON t (a)");
    connection->exec("INSERT INTO t VALUES ('x', 'y'), ('p', 'q')");
    // Make the stored index disagree with its definition, as damage would.
    connection->exec(
        "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = 'CREATE INDEX t_a ON t (b)' WHERE name = 't_a'; "
        "PRAGMA writable_schema=OFF");
  }
  auto connection = db::open(file);
  EXPECT_NE(connection->queryValue("PRAGMA integrity_check").asText(), "ok");
  connection->repairTable("T");
  EXPECT_EQ(connection->queryValue("PRAGMA integrity_check").asText(), "ok");
  EXPECT_EQ(connection->queryValue("SELECT a FROM t WHERE b = 'q'").asText(), "p");
}

TEST(SqliteFile, ConnectionsRunWithWalFullSyncCaseSensitiveLikeAndNoForeignKeys) {
  TempDir home;
  auto connection = db::open((home / "PL.sqlite").string());
  EXPECT_EQ(connection->queryValue("PRAGMA journal_mode").asText(), "wal");
  EXPECT_EQ(connection->queryValue("PRAGMA synchronous").asInteger(), 2);  // FULL
  EXPECT_EQ(connection->queryValue("PRAGMA foreign_keys").asInteger(), 0);
  EXPECT_EQ(connection->queryValue("SELECT 'a' LIKE 'A'").asInteger(), 0);
  EXPECT_EQ(connection->dialect().name(), "SQLite");
}

// Fills T of `file` with 6,000 rows of 1,000 bytes.
void writeSixMegabytes(db::Connection& writer) {
  writer.exec("CREATE TABLE T (N INTEGER, Pad TEXT)");
  writer.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
              "INSERT INTO T SELECT i, printf('%.1000c', 'x') FROM n");
}

// Pages not yet copied from the log into the file are read into the connection's cache,
// which may hold a whole month's pages while a request runs (more than SQLite's default
// 2 MiB) and gives back all but about 1 MiB between requests.
TEST(SqliteFile, PagesCachedForARequestAreGivenBackAfterIt) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  auto writer = db::open(file);
  writer->exec("PRAGMA wal_autocheckpoint=0");  // the rows stay in the log while the reader reads
  writeSixMegabytes(*writer);
  auto connection = db::open(file);
  const sqlite3_int64 before = sqlite3_memory_used();
  EXPECT_EQ(connection->queryValue("SELECT SUM(LENGTH(Pad)) FROM T").asInteger(), 6'000'000);
  const sqlite3_int64 reading = sqlite3_memory_used() - before;
  EXPECT_GT(reading, 4 << 20) << "the pages read stay cached while the request runs";
  connection->releaseMemory();
  EXPECT_LT(sqlite3_memory_used() - before, 3 << 19) << "and are given back after it, but for the last used";
}

// The mappings of `file` in this process.
int mapsOf(const std::string& file) {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with(file)) ++count;
  }
  return count;
}

// Pages in the file itself are read through a memory map, not copied into each
// connection's cache; a few connections keep their map between requests, the rest
// unmap, as every map counts in the process's resident memory.
TEST(SqliteFile, PagesOfTheFileAreReadThroughAMapThatFewConnectionsKeep) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  writeSixMegabytes(*db::open(file));
  std::vector<std::unique_ptr<db::Connection>> connections;
  for (int i = 0; i < 12; ++i) {
    auto connection = db::open(file);
    const sqlite3_int64 before = sqlite3_memory_used();
    EXPECT_EQ(connection->queryValue("SELECT SUM(LENGTH(Pad)) FROM T").asInteger(), 6'000'000);
    EXPECT_LT(sqlite3_memory_used() - before, 1 << 20) << "the file's pages are not copied";
    connection->releaseMemory();
    connections.push_back(std::move(connection));
  }
  EXPECT_GE(mapsOf(file), 1);
  EXPECT_LE(mapsOf(file), 8);
}

// The database holds password hashes: a new file and its journal are the owner's alone,
// whatever the process's umask.
TEST(SqliteFile, ANewDatabaseAndItsJournalAreReadableByTheOwnerOnly) {
  TempDir home;
  const mode_t before = ::umask(022);
  {
    auto connection = db::open((home / "PL.sqlite").string());
    connection->exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1)");
    for (const char* name : {"PL.sqlite", "PL.sqlite-wal"}) {
      EXPECT_EQ(std::filesystem::status(home / name).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
          << name;
    }
  }
  ::umask(before);
}

TEST(SqliteFile, DatesAreStoredAsIsoText) {
  TempDir home;
  auto connection = db::open((home / "PL.sqlite").string());
  connection->exec("CREATE TABLE t (d DATE, t TIME, s TIMESTAMP)");
  const util::Date day = util::Date::fromYmd(2008, 3, 7);
  connection->execute("INSERT INTO t VALUES (?, ?, ?)",
                      {Value(day), Value(util::Time::fromHms(7, 30)), Value(util::DateTime(day, util::Time::fromHms(7, 30)))});
  auto raw = connection->prepare("SELECT typeof(d) || ' ' || d || '|' || t || '|' || s FROM t");
  ASSERT_TRUE(raw->step());
  EXPECT_EQ(raw->column(0).asText(), "text 2008-03-07|07:30:00|2008-03-07 07:30:00");
  EXPECT_EQ(connection->dialect().timestamp(util::DateTime(day, util::Time::fromHms(7, 30, 45))),
            "'2008-03-07 07:30:00'");
}

TEST(SqliteFile, ALockedDatabaseFailsClearlyAfterTheBusyTimeout) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  auto holder = db::open(file);
  holder->exec("CREATE TABLE t (a INTEGER)");
  holder->begin(true);
  holder->exec("INSERT INTO t VALUES (1)");
  auto waiting = db::open(file, db::OpenOptions{std::chrono::milliseconds(200)});
  const auto started = std::chrono::steady_clock::now();
  try {
    waiting->exec("INSERT INTO t VALUES (2)");
    FAIL() << "wrote past a held lock";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isBusy()) << e.what();
    EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
  // Readers are not blocked by the writer (WAL) and see only committed rows.
  EXPECT_EQ(waiting->queryValue("SELECT COUNT(*) FROM t").asInteger(), 0);
  holder->commit();
  EXPECT_EQ(waiting->queryValue("SELECT COUNT(*) FROM t").asInteger(), 1);
}

TEST(SqliteFile, CommittedRowsSurviveAKilledProcess) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  db::open(file)->exec("CREATE TABLE t (n INTEGER PRIMARY KEY, pad TEXT)");
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    auto connection = db::open(file);
    auto insert = connection->prepare("INSERT INTO t VALUES (?, ?)");
    for (int n = 1;; ++n) {
      insert->bind(1, Value(n));
      insert->bind(2, Value(std::string(500, 'p')));
      insert->execute();  // each insert commits on its own
      if (write(pipeEnds[1], &n, sizeof n) != sizeof n) _exit(1);
    }
  }
  close(pipeEnds[1]);
  int committed = 0;
  for (int n; committed < 300 && read(pipeEnds[0], &n, sizeof n) == sizeof n;) committed = n;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  for (int n; read(pipeEnds[0], &n, sizeof n) == sizeof n;) committed = n;
  close(pipeEnds[0]);
  ASSERT_GE(committed, 300);

  auto connection = db::open(file);
  EXPECT_EQ(connection->queryValue("PRAGMA integrity_check").asText(), "ok");
  EXPECT_EQ(connection->queryValue("SELECT COUNT(*) FROM t WHERE n <= ?", {Value(committed)}).asInteger(), committed);
}

}  // namespace
