// The database layer against the raw C APIs: 100,000 bookings inserted through a table
// object in one transaction, then read back by an EndDate range, beside sqlite3 and libpq
// loops doing the same work. PostgreSQL runs too when QUORVAL_TEST_PG names a server.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/migrations.h"
#include "db/open.h"
#include "db/table.h"
#include "db/transaction.h"

namespace {

// QUORVAL_BENCH_ROWS overrides the count, for runs under a profiler.
const int kRows = std::getenv("QUORVAL_BENCH_ROWS") != nullptr ? std::atoi(std::getenv("QUORVAL_BENCH_ROWS")) : 100'000;
// Day zero of the generated rows. bookingRow adds i % 1000 days to it, and the read benchmarks ask
// for this day up to 999 days later, 2024-01-01 to 2026-09-26, so the range covers the whole table
// for whatever row count is set.
const util::Date kFirstDay = util::Date::fromYmd(2024, 1, 1);

// The columns written, in order, and the values of row i.
const std::vector<std::string> kColumns = {"StartDate", "StartTime", "EndTime",   "EndDate", "Freq",
                                           "Resource",  "Description", "Contact", "LoginID", "Notes",
                                           "Attendees", "Catering",  "Status",    "Color",   "Attendance"};

// Depends on i alone, so each benchmark writes identical rows. The values must stay in the order
// of kColumns, because callers pair the two by position. Row 1234 falls on day 234, 2024-08-22,
// from 09:00 to 10:00, in "Room 34" with "Contact 234" and an Attendance of 10.
std::vector<db::Value> bookingRow(int i) {
  const util::Date day = kFirstDay.addDays(i % 1000);
  // Starts run from 08:00 to 16:30, so a booking ends by 17:30 on the day it began and EndDate can
  // be the same day as StartDate.
  const util::DateTime start(day, util::Time::fromHms(8 + i % 9, (i % 2) * 30));
  return {db::Value(day),
          db::Value(start),
          db::Value(start.addMinutes(60)),
          db::Value(day),
          db::Value("s"),
          db::Value("Room " + std::to_string(i % 40)),
          db::Value("Meeting about topic " + std::to_string(i % 300)),
          db::Value("Contact " + std::to_string(i % 500)),
          db::Value("user" + std::to_string(i % 20)),
          db::Value("notes"),
          db::Value("Ann, Bob"),
          db::Value(""),
          db::Value("A"),
          db::Value(0x00C0FFEE),
          db::Value(i % 12)};
}

// One database for the whole run: a SQLite file, or a schema of its own in PostgreSQL.
struct BenchDatabase {
  // What db::open takes: the path of the SQLite file, or the server URL with the search path set
  // to the schema below.
  std::string location;
  // Stays empty for SQLite, which tells Cleanup that there is no schema to drop.
  std::string schema;
  // Stays empty for PostgreSQL, so Cleanup has no folder to delete.
  std::filesystem::path folder;

  static BenchDatabase sqlite() {
    BenchDatabase d;
    // The process ID in the name keeps runs going on at the same time out of each other's files.
    d.folder = std::filesystem::temp_directory_path() / ("quorval-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d.folder);
    d.location = (d.folder / "PL.sqlite").string();
    // The connection lasts only for this statement. Benchmarks open their own from location and
    // find the tables in place.
    data::migrate(*db::open(d.location));
    return d;
  }
  // The schema is created through the plain URL first, since location already names it in the
  // search path. Migrating through location then puts the tables in that schema, and SQL elsewhere
  // can say bookings without a prefix.
  static BenchDatabase postgres(const std::string& url) {
    BenchDatabase d;
    d.schema = "bench_" + std::to_string(getpid());
    db::open(url)->exec("CREATE SCHEMA " + d.schema);
    // The %3D is an encoded equals sign inside the option's value. A URL without a query part
    // gains "?options=-csearch_path%3Dbench_4242" for process 4242; one that already has a '?'
    // gets the same text after "&".
    d.location = url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + d.schema;
    data::migrate(*db::open(d.location));
    return d;
  }
  // Empties the table over a short-lived connection of its own. The insert benchmarks call it with
  // the clock stopped and before opening the connection they measure.
  void clear() const { db::open(location)->exec("DELETE FROM bookings"); }
};

// Built on the first call, so a run filtered down to other benchmarks creates no file.
const BenchDatabase& sqliteDatabase() {
  static const BenchDatabase d = BenchDatabase::sqlite();
  return d;
}

// Needs QUORVAL_TEST_PG to be set. That holds because the PostgreSQL benchmarks are registered
// only when it is.
const BenchDatabase& postgresDatabase() {
  static const BenchDatabase d = BenchDatabase::postgres(std::getenv("QUORVAL_TEST_PG"));
  return d;
}

// Removes what the run made, after every benchmark has run.
struct Cleanup {
  // Runs during static destruction. The databases are function-local statics built later than this
  // object and so destroyed before it, which is why it keeps copies of the folder and schema name
  // and not references. An exception leaving a destructor would end the process, hence the error
  // code and the catch.
  ~Cleanup() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    try {
      if (!schema.empty()) db::open(std::getenv("QUORVAL_TEST_PG"))->exec("DROP SCHEMA " + schema + " CASCADE");
    } catch (const std::exception&) {
      // The server may be gone already; its cluster is thrown away with it.
    }
  }
  std::filesystem::path folder;
  std::string schema;
} cleanup;

// The way to a database for all benchmarks here, because it also notes what Cleanup must remove.
// Repeated calls store the same values again.
const BenchDatabase& databaseFor(bool postgres) {
  if (postgres) {
    cleanup.schema = postgresDatabase().schema;
    return postgresDatabase();
  }
  cleanup.folder = sqliteDatabase().folder;
  return sqliteDatabase();
}

// --- our layer -------------------------------------------------------------------------

[[gnu::noinline]] void insertThroughTable(benchmark::State& state, bool postgres) {
  // Measures the table object's path: append, one setField per column, post, then reading the new
  // key back. The row values are built ahead of the loop so that making strings isn't timed.
  const BenchDatabase& database = databaseFor(postgres);
  std::vector<std::vector<db::Value>> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back(bookingRow(i));
  for (auto _ : state) {
    // Emptying the table and connecting are left out of the time. Opening the table and the
    // transaction, up to the commit, are counted.
    state.PauseTiming();
    database.clear();
    auto connection = db::open(database.location);
    state.ResumeTiming();
    db::Table bookings(*connection, "bookings");
    bookings.open();
    db::Transaction transaction(*connection, db::Transaction::Kind::kWrite);
    std::int64_t lastId = 0;
    for (const auto& row : rows) {
      bookings.append();
      for (std::size_t c = 0; c < kColumns.size(); ++c) bookings.setField(kColumns[c], row[c]);
      bookings.post();
      // ID is not among kColumns, so the value read here is one the row got on insertion. The raw
      // loops fetch their key for each row too.
      lastId = bookings.field("ID").asInteger();
    }
    transaction.commit();
    // Keeps the compiler from discarding the key reads as unused.
    benchmark::DoNotOptimize(lastId);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Same rows and same transaction as insertThroughTable, but passed to a bulk insert with no key
// read back per row.
[[gnu::noinline]] void insertInBulk(benchmark::State& state, bool postgres) {
  const BenchDatabase& database = databaseFor(postgres);
  std::vector<std::vector<db::Value>> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back(bookingRow(i));
  for (auto _ : state) {
    state.PauseTiming();
    database.clear();
    auto connection = db::open(database.location);
    state.ResumeTiming();
    db::Transaction transaction(*connection, db::Transaction::Kind::kWrite);
    auto bulk = connection->bulkInsert("bookings", kColumns);
    for (const auto& row : rows) bulk->add(row);
    // The bulk insert has to be finished before the commit so that its whole work belongs to the
    // transaction.
    bulk->finish();
    transaction.commit();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Gives the read benchmarks of one backend a shared table of kRows rows, loaded on the first call.
// It clears first because insert benchmarks that ran earlier leave their last rows behind, and
// those would double the count the readers check.
void fillOnce(bool postgres) {
  // Indexed by the bool itself: 0 for SQLite, 1 for PostgreSQL.
  static bool filled[2] = {false, false};
  if (filled[postgres]) return;
  const BenchDatabase& database = databaseFor(postgres);
  database.clear();
  auto connection = db::open(database.location);
  db::Transaction transaction(*connection, db::Transaction::Kind::kWrite);
  auto bulk = connection->bulkInsert("bookings", kColumns);
  for (int i = 0; i < kRows; ++i) bulk->add(bookingRow(i));
  bulk->finish();
  transaction.commit();
  // Collects statistics, so the query planner knows the size and spread of the new rows when the
  // range is read.
  connection->exec("ANALYZE");
  // Set last, so an exception on the way leaves it false and the next call starts again from an
  // empty table.
  filled[postgres] = true;
}

// Opens the table and sets the range anew in each pass, but the connection is made once, outside
// the time. All sixteen columns of a row are fetched and converted, as in the raw readers, so the
// totals compare equal work.
[[gnu::noinline]] void readThroughTable(benchmark::State& state, bool postgres) {
  fillOnce(postgres);
  auto connection = db::open(databaseFor(postgres).location);
  for (auto _ : state) {
    db::Table bookings(*connection, "bookings");
    bookings.open();
    // Both ends must count as inside: rows lie on day 0 and on day 999, and the check after the
    // loop expects them all.
    bookings.setRange({"EndDate"}, {db::Value(kFirstDay)}, {db::Value(kFirstDay.addDays(999))});
    std::int64_t sum = 0;
    std::size_t rows = 0;
    for (bookings.first(); !bookings.eof(); bookings.next()) {
      sum += bookings.field("ID").asInteger() + bookings.field("Color").asInteger() +
             bookings.field("Attendance").asInteger();
      sum += bookings.field("StartDate").asDate().dayNumber() + bookings.field("EndDate").asDate().dayNumber();
      sum += bookings.field("StartTime").asDateTime().time().millis() + bookings.field("EndTime").asDateTime().time().millis();
      for (const char* text : {"Freq", "Resource", "Description", "Contact", "LoginID", "Notes", "Attendees",
                               "Catering", "Status"}) {
        // Adding the length of each text to the sum makes the result depend on the string having
        // been fetched.
        sum += static_cast<std::int64_t>(bookings.field(text).asText().size());
      }
      ++rows;
    }
    if (rows != static_cast<std::size_t>(kRows)) state.SkipWithError("the range did not return every row");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// --- the raw C APIs --------------------------------------------------------------------

std::string textOf(const db::Value& v) { return v.asText(); }

// The same inserts with one prepared statement. Preparing it falls inside the timed part, as
// opening the table does in insertThroughTable.
[[gnu::noinline]] void insertRawSqlite(benchmark::State& state) {
  const BenchDatabase& database = databaseFor(false);
  std::vector<std::vector<db::Value>> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back(bookingRow(i));
  for (auto _ : state) {
    state.PauseTiming();
    database.clear();
    sqlite3* raw = nullptr;
    // Without the create flag the file must exist already, which databaseFor has seen to. NOMUTEX
    // drops SQLite's own locking on the connection, which is fine while a single thread uses it.
    sqlite3_open_v2(database.location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // With write-ahead logging and synchronous=FULL, a commit waits for the log to be synced to
    // disk, so that cost is part of the measured COMMIT.
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // IMMEDIATE takes the write lock here, not at the first INSERT.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    std::string sql = "INSERT INTO bookings (", marks;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      sql += (c ? ", " : "") + kColumns[c];
      marks += c ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &insert, nullptr);
    std::int64_t lastId = 0;
    for (const auto& row : rows) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        // SQLite numbers parameters from 1, the row's values from 0.
        const int at = static_cast<int>(c + 1);
        if (row[c].kind() == db::ValueKind::kInteger) {
          sqlite3_bind_int64(insert, at, row[c].integer());
        } else {
          const std::string text = textOf(row[c]);
          // SQLITE_TRANSIENT makes SQLite copy the text. It has to, as the string is gone at the
          // end of this block, before the step.
          sqlite3_bind_text(insert, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(raw));
      // A stepped statement must be reset before new values can be bound. Old bindings survive a
      // reset, but the next row overwrites all fifteen.
      sqlite3_reset(insert);
      lastId = sqlite3_last_insert_rowid(raw);
    }
    // Finalized before the close, because sqlite3_close refuses to close a connection with
    // statements still open.
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(lastId);
    sqlite3_close(raw);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

[[gnu::noinline]] void readRawSqlite(benchmark::State& state) {
  fillOnce(false);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(databaseFor(false).location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // ISO dates sort as text in calendar order, so bounds bound as text select the right days.
  const std::string from = kFirstDay.iso(), to = kFirstDay.addDays(999).iso();
  for (auto _ : state) {
    sqlite3_stmt* select = nullptr;
    // The numbers in the loop below follow this list: 0 is ID, 1 to 4 the dates and times, 5 to 13
    // the texts, 14 Color and 15 Attendance. Changing the list means changing them too.
    sqlite3_prepare_v2(raw,
                       "SELECT ID, StartDate, StartTime, EndTime, EndDate, Freq, Resource, Description, Contact, "
                       "LoginID, Notes, Attendees, Catering, Status, Color, Attendance FROM bookings "
                       "WHERE EndDate >= ? AND EndDate <= ? ORDER BY EndDate, ID",
                       -1, &select, nullptr);
    sqlite3_bind_text(select, 1, from.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(select, 2, to.c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t sum = 0;
    std::size_t rows = 0;
    // Copies the column, since SQLite's pointer is valid only until the next step.
    auto text = [&](int c) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                         static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
    };
    while (sqlite3_step(select) == SQLITE_ROW) {
      sum += sqlite3_column_int64(select, 0) + sqlite3_column_int64(select, 14) + sqlite3_column_int64(select, 15);
      sum += util::Date::parseIso(text(1))->dayNumber() + util::Date::parseIso(text(4))->dayNumber();
      sum += util::DateTime::parseIso(text(2))->time().millis() + util::DateTime::parseIso(text(3))->time().millis();
      for (int c = 5; c <= 13; ++c) sum += static_cast<std::int64_t>(text(c).size());
      ++rows;
    }
    sqlite3_finalize(select);
    if (rows != static_cast<std::size_t>(kRows)) state.SkipWithError("the range did not return every row");
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(raw);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Returns a connected session that the caller must end with PQfinish. It connects through
// location, so the bench schema is on its search path.
PGconn* rawPostgres() {
  PGconn* conn = PQconnectdb(databaseFor(true).location.c_str());
  if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
  // Fixes the form in which the server writes dates, so parseIso can read them whatever the
  // server's default is.
  PQclear(PQexec(conn, "SET DateStyle = 'ISO, YMD'"));
  return conn;
}

// One round trip per row with a prepared INSERT. Texts and SQL are made before the loop; preparing
// is repeated in each pass because a prepared statement belongs to its session and each pass has a
// new one.
[[gnu::noinline]] void insertRawPostgres(benchmark::State& state) {
  const BenchDatabase& database = databaseFor(true);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kRows; ++i) {
    std::vector<std::string> texts;
    for (const db::Value& v : bookingRow(i)) texts.push_back(textOf(v));
    rows.push_back(std::move(texts));
  }
  std::string sql = "INSERT INTO bookings (", marks;
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    sql += (c ? ", " : "") + kColumns[c];
    // Gives "$1, $2" and so on up to "$15", PostgreSQL's numbered parameters.
    marks += (c ? ", $" : "$") + std::to_string(c + 1);
  }
  // Returning the key makes the INSERT yield a row, so success is reported below as
  // PGRES_TUPLES_OK and not as PGRES_COMMAND_OK.
  sql += ") VALUES (" + marks + ") RETURNING ID";
  for (auto _ : state) {
    state.PauseTiming();
    database.clear();
    PGconn* conn = rawPostgres();
    state.ResumeTiming();
    PQclear(PQexec(conn, "BEGIN"));
    PQclear(PQprepare(conn, "ins", sql.c_str(), static_cast<int>(kColumns.size()), nullptr));
    std::int64_t lastId = 0;
    std::vector<const char*> values(kColumns.size());
    for (const auto& row : rows) {
      // Only pointers are stored; the strings belong to rows, which outlives the call.
      for (std::size_t c = 0; c < row.size(); ++c) values[c] = row[c].c_str();
      PGresult* result = PQexecPrepared(conn, "ins", static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
      if (PQresultStatus(result) != PGRES_TUPLES_OK) state.SkipWithError(PQresultErrorMessage(result));
      lastId = std::atoll(PQgetvalue(result, 0, 0));
      PQclear(result);
    }
    PQclear(PQexec(conn, "COMMIT"));
    benchmark::DoNotOptimize(lastId);
    PQfinish(conn);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Loads the rows with a single COPY, the raw counterpart of insertInBulk. The complete input text
// is built once, outside the time.
[[gnu::noinline]] void insertRawCopy(benchmark::State& state) {
  const BenchDatabase& database = databaseFor(true);
  std::string data;
  for (int i = 0; i < kRows; ++i) {
    const auto row = bookingRow(i);
    // Tabs part the columns and a newline ends the row. The generated texts contain no tabs,
    // newlines or backslashes, so nothing is escaped. The empty Catering becomes an empty field,
    // which COPY reads as an empty string and not as null.
    for (std::size_t c = 0; c < row.size(); ++c) data += (c ? "\t" : "") + textOf(row[c]);
    data += '\n';
  }
  std::string sql = "COPY bookings (";
  for (std::size_t c = 0; c < kColumns.size(); ++c) sql += (c ? ", " : "") + kColumns[c];
  sql += ") FROM STDIN";
  for (auto _ : state) {
    state.PauseTiming();
    database.clear();
    PGconn* conn = rawPostgres();
    state.ResumeTiming();
    PQclear(PQexec(conn, "BEGIN"));
    PQclear(PQexec(conn, sql.c_str()));
    PQputCopyData(conn, data.data(), static_cast<int>(data.size()));
    // A null message ends the copy normally. The results are then read until libpq returns null,
    // which marks the command as done before COMMIT is sent.
    PQputCopyEnd(conn, nullptr);
    while (PGresult* result = PQgetResult(conn)) PQclear(result);
    PQclear(PQexec(conn, "COMMIT"));
    PQfinish(conn);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Unlike the SQLite reader, which steps row by row, this one receives the whole result in client
// memory before the loop starts.
[[gnu::noinline]] void readRawPostgres(benchmark::State& state) {
  fillOnce(true);
  PGconn* conn = rawPostgres();
  const std::string from = kFirstDay.iso(), to = kFirstDay.addDays(999).iso();
  for (auto _ : state) {
    const char* values[] = {from.c_str(), to.c_str()};
    PGresult* result = PQexecParams(conn,
                                    "SELECT ID, StartDate, StartTime, EndTime, EndDate, Freq, Resource, Description, "
                                    "Contact, LoginID, Notes, Attendees, Catering, Status, Color, Attendance "
                                    "FROM bookings WHERE EndDate >= $1 AND EndDate <= $2 ORDER BY EndDate, ID",
                                    2, nullptr, values, nullptr, nullptr, 0);
    std::int64_t sum = 0;
    const int rows = PQntuples(result);
    // Copies out of the result, whose own pointers end with PQclear.
    auto text = [&](int r, int c) {
      return std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c)));
    };
    for (int r = 0; r < rows; ++r) {
      sum += std::atoll(PQgetvalue(result, r, 0)) + std::atoll(PQgetvalue(result, r, 14)) +
             std::atoll(PQgetvalue(result, r, 15));
      sum += util::Date::parseIso(text(r, 1))->dayNumber() + util::Date::parseIso(text(r, 4))->dayNumber();
      sum += util::DateTime::parseIso(text(r, 2))->time().millis() + util::DateTime::parseIso(text(r, 3))->time().millis();
      for (int c = 5; c <= 13; ++c) sum += static_cast<std::int64_t>(text(r, c).size());
    }
    PQclear(result);
    if (rows != kRows) state.SkipWithError("the range did not return every row");
    benchmark::DoNotOptimize(sum);
  }
  PQfinish(conn);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// --- registration ----------------------------------------------------------------------

const bool registered = [] {
  // A fixed count replaces the library's own search for one, so an insert benchmark clears and
  // refills the table exactly three times.
  auto timed = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(3); };
  timed(benchmark::RegisterBenchmark("Db/SQLite/InsertTable", insertThroughTable, false));
  timed(benchmark::RegisterBenchmark("Db/SQLite/InsertRaw", insertRawSqlite));
  timed(benchmark::RegisterBenchmark("Db/SQLite/InsertBulk", insertInBulk, false));
  timed(benchmark::RegisterBenchmark("Db/SQLite/ReadRangeTable", readThroughTable, false));
  timed(benchmark::RegisterBenchmark("Db/SQLite/ReadRangeRaw", readRawSqlite));
  // Keeps code that reads the variable without a null check from being reached when it is unset.
  if (std::getenv("QUORVAL_TEST_PG") != nullptr) {
    timed(benchmark::RegisterBenchmark("Db/PostgreSQL/InsertTable", insertThroughTable, true));
    timed(benchmark::RegisterBenchmark("Db/PostgreSQL/InsertRaw", insertRawPostgres));
    timed(benchmark::RegisterBenchmark("Db/PostgreSQL/InsertBulk", insertInBulk, true));
    timed(benchmark::RegisterBenchmark("Db/PostgreSQL/InsertRawCopy", insertRawCopy));
    timed(benchmark::RegisterBenchmark("Db/PostgreSQL/ReadRangeTable", readThroughTable, true));
    timed(benchmark::RegisterBenchmark("Db/PostgreSQL/ReadRangeRaw", readRawPostgres));
  }
  return true;
}();

}  // namespace
