// Schedule expansion: month view "O" of 100 resources (about 15,000 occurrences), week view
// "E" of 50 resources, day view of one resource with 5,000 bookings; and the same rows
// written by a raw prepared-statement loop, for comparison. On SQLite always, and on
// PostgreSQL when QUORVAL_TEST_PG names a server (scripts/pg-test-cluster -- ...).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config.h"
#include "data/migrations.h"
#include "data/schema.h"
#include "db/bulk_insert.h"
#include "db/connection.h"
#include "db/open.h"
#include "db/transaction.h"
#include "engine/schedule.h"
#include "util/clock.h"

namespace {

using util::Date;
using util::DateTime;
using util::Time;

enum class Backend { kSqlite, kPostgres };
// The numeric value becomes the end of the PostgreSQL schema name, so the two datasets get
// different schemas within one process.
enum class Dataset { kHundredRooms, kBusyRoom };

// Treats an empty variable like an unset one. The text belongs to the environment, so callers
// don't free it.
const char* pgUrl() {
  const char* url = std::getenv("QUORVAL_TEST_PG");
  return url != nullptr && *url != '\0' ? url : nullptr;
}

// One database with its configuration and engine, built once per process.
struct BenchDatabase {
  // Temporary folder made for both backends. It is also the configuration's home, and holds the
  // SQLite file under Data.
  std::filesystem::path home;
  std::string location;  // file path, or URL with the schema on its search path
  std::string schema;    // PostgreSQL only
  // The scratch table is created on this connection, so expansion and reading back both go through
  // it.
  std::unique_ptr<db::Connection> db;
  // Time stands still at 09:00 on 2025-03-01, so results don't depend on the day of the run.
  // Declared ahead of config, which is built with it, so it is destroyed later.
  util::FixedClock clock{DateTime(Date::fromYmd(2025, 3, 1), Time::fromHms(9, 0))};
  std::unique_ptr<config::TConfig> config;
  std::unique_ptr<engine::TSchedule> engine;

  // The engine goes first because it was built on the connection, and the connection closes before
  // another one drops the schema. Deleting the folder reports through an error code, since a
  // destructor must not throw.
  ~BenchDatabase() {
    engine.reset();
    db.reset();
    if (!schema.empty()) db::open(pgUrl())->exec("DROP SCHEMA " + schema + " CASCADE");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

// Writes bookings with IDs of our own through one bulk insert.
class BookingWriter {
 public:
  // The thirteen names fix the order in which add lists its values.
  explicit BookingWriter(db::Connection& db)
      : insert_(db.bulkInsert("Bookings", {"ID", "StartDate", "StartTime", "EndTime", "EndDate", "Freq", "Resource",
                                           "Description", "Contact", "LoginID", "Attendees", "Status", "Color"})) {}
  // Slot n means 45 minutes from 7 + n o'clock: slot 3 is 10:00 to 10:45. Callers stay within 0 to
  // 15, so the latest start is 22:00. Returns the new ID, letting rows in other tables refer to
  // the booking.
  std::int64_t add(const std::string& resource, const std::string& freq, Date start, int slot, Date endDate) {
    const Time from = Time::fromHms(7 + slot, 0);
    const Time to = Time::fromHms(7 + slot, 45);
    // The values in a braced list are evaluated from left to right, so the later uses of id_ see
    // the number just assigned.
    insert_->add({++id_, start, DateTime(start, from), DateTime(start, to), endDate, freq, resource,
                  "Meeting " + std::to_string(id_ % 97), "Contact " + std::to_string(id_ % 31), "ann", "Ann,Bob",
                  "P", 0});
    return id_;
  }
  void finish() { insert_->finish(); }

 private:
  std::unique_ptr<db::BulkInsert> insert_;
  // The last ID given out; the first booking gets 1.
  std::int64_t id_ = 0;
};

// Start of the month that the views look at, and the date of the fixed clock.
const Date kMarch1 = Date::fromYmd(2025, 3, 1);
const Date kSeriesEnd = Date::fromYmd(2099, 12, 31);

// 100 rooms, each with twelve series of every kind running through March 2025, twelve
// one-time bookings in that month, forty in earlier years and five series that ended.
void fillHundredRooms(db::Connection& db) {
  // Frequency code and time slot. The twelve slots differ, so a room's running series start at
  // each full hour from 07:00 to 18:00 without sharing one.
  static const std::pair<const char*, int> kSeries[] = {
      {"d", 0},     {"d", 1},      {"d1", 2},     {"d1", 3},      {"w1-42", 4},  {"w1-20", 5},
      {"w1", 6},    {"w2-42", 7},  {"md1", 8},    {"m4-6-1", 9},  {"m1-3-2", 10}, {"m0-2-1", 11}};
  BookingWriter bookings(db);
  auto resources = db.bulkInsert("Resources", {"Resource", "Category", "Active", "Capacity", "Color"});
  auto recur = db.bulkInsert("Recur", {"ID", "RecurDate"});
  auto equipment = db.bulkInsert("EquipmentBookings", {"BookingID", "Resource"});
  auto unavailable = db.bulkInsert("ResourcesUnavailable", {"Resource", "Day", "TimeFrom", "TimeTo"});
  for (int r = 0; r < 100; ++r) {
    char name[16];
    std::snprintf(name, sizeof name, "Room%03d", r);
    // The first fifty rooms are in "Rooms", the category kWeekE asks for; the others are in
    // "Suites" and appear only where all categories are wanted.
    resources->add({name, r < 50 ? "Rooms" : "Suites", true, 10 + r % 20, r * 1000});
    // Spreads the starts three days apart from room to room. The last, for room 99, is 2024-10-24,
    // so all series are running by March 2025.
    const Date seriesStart = Date::fromYmd(2024, 1, 1).addDays(r * 3);
    for (const auto& [freq, slot] : kSeries) {
      const std::int64_t id = bookings.add(name, freq, seriesStart, slot, kSeriesEnd);
      // Applies to the first series of each fifth room, which gets two Recur rows, for 5 and 18
      // March: forty rows in all.
      if (slot == 0 && r % 5 == 0) {
        recur->add({id, kMarch1.addDays(4)});
        recur->add({id, kMarch1.addDays(17)});
      }
    }
    for (int i = 0; i < 12; ++i) {
      // Stepping five days modulo 31 gives a room twelve different days, all in March. Slots 12 to
      // 15 start at 19:00 or later, clear of the series.
      const std::int64_t id = bookings.add(name, "s", kMarch1.addDays((r + i * 5) % 31), 12 + i % 4, {});
      if (i == 0) {
        char other[16];
        // Ties a room's first one-time booking to the room fifty places on, wrapping round: room
        // 70 gets Room020.
        std::snprintf(other, sizeof other, "Room%03d", (r + 50) % 100);
        equipment->add({id, other});
      }
    }
    // The latest of these, for room 99, is 840 days after 2022-01-03, on 2024-04-22. They add rows
    // to the table that lie outside the March views.
    for (int i = 0; i < 40; ++i) bookings.add(name, "s", Date::fromYmd(2022, 1, 3).addDays(i * 19 + r), i % 16, {});
    for (int i = 0; i < 5; ++i) bookings.add(name, "w1", Date::fromYmd(2022, 6, 1), i, Date::fromYmd(2023, 6, 1));
    if (r % 10 == 0) unavailable->add({name, 2, Time::fromHms(12, 0), Time::fromHms(13, 0)});
  }
  // All five bulk inserts are finished here, before the caller commits the transaction around
  // them.
  bookings.finish();
  resources->finish();
  recur->finish();
  equipment->finish();
  unavailable->finish();
}

// One room with 5,000 bookings: 4,950 one-time bookings from 2012 on and 50 series.
void fillBusyRoom(db::Connection& db) {
  BookingWriter bookings(db);
  // One booking a day without gaps, up to 2025-07-21. The day in kDayN is reached at i = 4818, so
  // that view has exactly one of them, in slot 2 at 09:00.
  for (int i = 0; i < 4950; ++i) bookings.add("Busy", "s", Date::fromYmd(2012, 1, 2).addDays(i), i % 16, {});
  static const char* const kCodes[] = {"d", "d1", "w1", "w1-42", "md1"};
  for (int i = 0; i < 50; ++i) {
    // Each of the five codes is used ten times. Starts are 40 days apart and the last is
    // 2020-05-14, so all fifty series have begun long before the day viewed.
    bookings.add("Busy", kCodes[i % 5], Date::fromYmd(2015, 1, 1).addDays(i * 40), i % 16, kSeriesEnd);
  }
  bookings.finish();
}

// Returns the database for this pair, building and filling it on the first request. Benchmarks
// with the same pair share it, including whatever the scratch table and engine settings were left
// at, so each must call prepare for itself. The map is static, so the databases are torn down at
// exit.
BenchDatabase& database(Backend backend, Dataset dataset) {
  static std::map<std::pair<Backend, Dataset>, std::unique_ptr<BenchDatabase>> databases;
  auto& slot = databases[{backend, dataset}];
  if (slot) return *slot;
  slot = std::make_unique<BenchDatabase>();
  BenchDatabase& b = *slot;
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char folder[] = "/tmp/quorval-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("could not create a temporary folder");
  b.home = folder;
  std::filesystem::create_directories(b.home / "Data");
  if (backend == Backend::kSqlite) {
    b.location = (b.home / "Data" / "PL.sqlite").string();
  } else {
    b.schema = "bench" + std::to_string(getpid()) + "_" + std::to_string(static_cast<int>(dataset));
    db::open(pgUrl())->exec("CREATE SCHEMA " + b.schema);
    const std::string url = pgUrl();
    // Puts the new schema on the search path of connections opened with this URL; %3D is the
    // encoded equals sign in the option.
    b.location = url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + b.schema;
  }
  b.db = db::open(b.location);
  data::migrate(*b.db);
  data::createScratchTable(*b.db);
  {
    // One transaction around the fill spares a commit for each statement.
    db::Transaction fill(*b.db, db::Transaction::Kind::kWrite);
    dataset == Dataset::kHundredRooms ? fillHundredRooms(*b.db) : fillBusyRoom(*b.db);
    fill.commit();
  }
  // Gives PostgreSQL's planner statistics on the rows just loaded before any query is timed.
  if (backend == Backend::kPostgres) b.db->exec("ANALYZE");
  b.config = std::make_unique<config::TConfig>(b.home, b.clock);
  // Must match the user name in the queries on bookingtmp, here and in the raw benchmarks, or they
  // would find no rows.
  b.config->LoginID = "ann";
  b.engine = std::make_unique<engine::TSchedule>(*b.db, *b.config);
  b.engine->DayStart = b.config->StartTime;
  b.engine->DayEnd = b.config->EndTime;
  return b;
}

// Reads the user's schedule rows joined to their bookings, as the schedule page does.
std::int64_t readBack(db::Connection& db) {
  // The left join keeps a schedule row even if no booking has its ID. Columns count from 0, so 2
  // is StartTime and 5 is Description.
  auto query = db.prepare(
      "SELECT BT.ID,BT.MeetingDate,BT.StartTime,BT.EndTime,BT.Resource,B.Description,B.Contact,B.Color,B.Status "
      "FROM bookingtmp BT LEFT JOIN Bookings B ON (BT.ID=B.ID) WHERE BT.UserID=? AND BT.Type=2");
  query->bind(1, "ann");
  std::int64_t rows = 0;
  while (query->step()) {
    // Converts a time and a text in each row, and keeps the compiler from dropping that work.
    benchmark::DoNotOptimize(query->column(2).asDateTime());
    benchmark::DoNotOptimize(query->column(5).asText());
    ++rows;
  }
  return rows;
}

// What prepare copies into the configuration and engine, plus the dataset the view is meant for.
struct View {
  const char* letter;
  const char* resource;
  const char* category;
  Date first;
  Date last;
  Dataset dataset;
};

const View kMonthO{"O", "", "All", kMarch1, Date::fromYmd(2025, 3, 31), Dataset::kHundredRooms};
// Sunday to Saturday, limited to the fifty rooms in the category "Rooms".
const View kWeekE{"E", "", "Rooms", Date::fromYmd(2025, 3, 9), Date::fromYmd(2025, 3, 15), Dataset::kHundredRooms};
const View kDayN{"N", "Busy", "All", Date::fromYmd(2025, 3, 12), Date::fromYmd(2025, 3, 12), Dataset::kBusyRoom};

// Sets all five values each time, as an earlier benchmark may have left another view in the shared
// engine. It expands nothing; callers do that.
engine::TSchedule& prepare(BenchDatabase& b, const View& view) {
  b.config->GridState = view.letter;
  b.engine->Resource = view.resource;
  b.engine->Category = view.category;
  b.engine->RangeStart = view.first;
  b.engine->RangeEnd = view.last;
  return *b.engine;
}

// Times expansion and reading together. The row count is overwritten, not summed, so the counter
// shows the rows of one pass.
void expandAndRead(benchmark::State& state, Backend backend, View view) {
  BenchDatabase& b = database(backend, view.dataset);
  engine::TSchedule& schedule = prepare(b, view);
  std::int64_t rows = 0;
  for (auto _ : state) {
    schedule.Expand(engine::ExpansionPurpose::kSchedule, false);
    rows = readBack(*b.db);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void expandOnly(benchmark::State& state, Backend backend, View view) {
  BenchDatabase& b = database(backend, view.dataset);
  engine::TSchedule& schedule = prepare(b, view);
  for (auto _ : state) schedule.Expand(engine::ExpansionPurpose::kSchedule, false);
  // Counted once after the loop, so reading back is not part of the time.
  state.counters["rows"] = static_cast<double>(readBack(*b.db));
}

void readOnly(benchmark::State& state, Backend backend, View view) {
  BenchDatabase& b = database(backend, view.dataset);
  // Expands once before the loop, so the timed passes read the same rows again and again.
  prepare(b, view).Expand(engine::ExpansionPurpose::kSchedule, false);
  std::int64_t rows = 0;
  for (auto _ : state) rows = readBack(*b.db);
  state.counters["rows"] = static_cast<double>(rows);
}

// The rows of the view's expansion, as texts (null as nullopt), in column order.
using RawRow = std::vector<std::optional<std::string>>;
// The order matters beyond this query: the raw inserts list the same ten columns, and their loops
// pick values by position.
constexpr const char* kRawColumns = "ID,MeetingDate,StartTime,EndTime,Resource,UserID,Attendee,Type,MoYr,FOW";

// Lets the engine expand the view once and copies the result, so the raw loops write exactly the
// rows the engine produced.
std::vector<RawRow> expandedRows(BenchDatabase& b, const View& view) {
  prepare(b, view).Expand(engine::ExpansionPurpose::kSchedule, false);
  auto query = b.db->prepare(std::string("SELECT ") + kRawColumns + " FROM bookingtmp WHERE UserID='ann' AND Type=2");
  std::vector<RawRow> rows;
  while (query->step()) {
    RawRow row;
    for (int c = 0; c < 10; ++c) {
      const db::Value v = query->column(c);
      // Keeps null apart from an empty text, so the raw inserts can write each back as it was.
      row.push_back(v.isNull() ? std::nullopt : std::optional<std::string>(v.asText()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The same rows deleted and inserted again with sqlite3 directly, one prepared INSERT.
void rawSqliteInsert(benchmark::State& state, View view) {
  BenchDatabase& b = database(Backend::kSqlite, view.dataset);
  const std::vector<RawRow> rows = expandedRows(b, view);
  sqlite3* raw = nullptr;
  sqlite3_open(b.location.c_str(), &raw);
  // A temporary table can't be seen from another connection, so the raw one replays the stored
  // definitions of bookingtmp and its indexes. Entries without SQL are indexes that SQLite makes
  // by itself.
  auto ddl = b.db->prepare("SELECT sql FROM sqlite_temp_master WHERE tbl_name='bookingtmp' AND sql IS NOT NULL");
  while (ddl->step()) sqlite3_exec(raw, ddl->column(0).asText().c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, "DELETE FROM bookingtmp WHERE UserID='ann' AND Type=2", -1, &del, nullptr);
  sqlite3_prepare_v2(raw, "INSERT INTO bookingtmp (ID,MeetingDate,StartTime,EndTime,Resource,UserID,Attendee,Type,MoYr,FOW) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    // Removes the rows of the pass before, so each pass writes the same number into the table.
    sqlite3_step(del);
    sqlite3_reset(del);
    for (const RawRow& row : rows) {
      for (int c = 0; c < 10; ++c) {
        if (!row[c]) {
          sqlite3_bind_null(insert, c + 1);
        } else if (c == 0 || c == 7) {
          // Columns 0 and 7, ID and Type, are bound as integers; the others that aren't null go in
          // as text.
          sqlite3_bind_int64(insert, c + 1, std::stoll(*row[c]));
        } else {
          sqlite3_bind_text(insert, c + 1, row[c]->data(), static_cast<int>(row[c]->size()), SQLITE_TRANSIENT);
        }
      }
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
  // Both statements must be finalized before the connection can close.
  sqlite3_finalize(del);
  sqlite3_finalize(insert);
  sqlite3_close(raw);
  state.counters["rows"] = static_cast<double>(rows.size());
}

// The same rows with libpq directly: one prepared INSERT run per row.
void rawPostgresInsert(benchmark::State& state, View view) {
  BenchDatabase& b = database(Backend::kPostgres, view.dataset);
  const std::vector<RawRow> rows = expandedRows(b, view);
  PGconn* raw = PQconnectdb(b.location.c_str());
  const db::TableSpec& spec = data::scratchTableSpec();
  // The raw session needs a scratch table of its own. It comes from the shared table
  // specification, so its columns match those of the engine's table.
  PQclear(PQexec(raw, b.db->dialect().createTable(spec, true).c_str()));
  PQclear(PQprepare(raw, "ins",
                    "INSERT INTO bookingtmp (ID,MeetingDate,StartTime,EndTime,Resource,UserID,Attendee,Type,MoYr,FOW) "
                    "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)", 10, nullptr));
  for (auto _ : state) {
    PQclear(PQexec(raw, "BEGIN"));
    PQclear(PQexec(raw, "DELETE FROM bookingtmp WHERE UserID='ann' AND Type=2"));
    for (const RawRow& row : rows) {
      const char* values[10];
      // libpq takes a null pointer as SQL NULL. The other pointers lead into rows, which stays
      // unchanged during the loop.
      for (int c = 0; c < 10; ++c) values[c] = row[c] ? row[c]->c_str() : nullptr;
      PQclear(PQexecPrepared(raw, "ins", 10, values, nullptr, nullptr, 0));
    }
    PQclear(PQexec(raw, "COMMIT"));
  }
  PQfinish(raw);
  state.counters["rows"] = static_cast<double>(rows.size());
}

// Registers each view for expansion with reading, and the month view alone for the separate steps
// and the raw insert, once per backend. Names end in the backend, as in
// "BM_ExpandAndRead/DayViewN_5000Bookings/SQLite", so a filter can pick one.
void registerAll() {
  struct Named {
    const char* name;
    View view;
  };
  const Named views[] = {{"MonthViewO_100Resources", kMonthO},
                         {"WeekViewE_50Resources", kWeekE},
                         {"DayViewN_5000Bookings", kDayN}};
  std::vector<std::pair<Backend, const char*>> backends = {{Backend::kSqlite, "SQLite"}};
  if (pgUrl() != nullptr) backends.emplace_back(Backend::kPostgres, "PostgreSQL");
  for (const auto& [backend, backendName] : backends) {
    for (const Named& v : views) {
      // The library keeps its own copies of the name and arguments, so the temporary string and
      // the local views may go once this function returns.
      benchmark::RegisterBenchmark((std::string("BM_ExpandAndRead/") + v.name + "/" + backendName).c_str(),
                                   expandAndRead, backend, v.view)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark((std::string("BM_ExpandOnly/MonthViewO/") + backendName).c_str(), expandOnly, backend,
                                 kMonthO)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ReadBackOnly/MonthViewO/") + backendName).c_str(), readOnly, backend,
                                 kMonthO)
        ->Unit(benchmark::kMillisecond);
    // The two raw functions need the same signature, because the choice between them is made in a
    // single expression.
    benchmark::RegisterBenchmark((std::string("BM_RawInsertSameRows/MonthViewO/") + backendName).c_str(),
                                 backend == Backend::kSqlite ? rawSqliteInsert : rawPostgresInsert, kMonthO)
        ->Unit(benchmark::kMillisecond);
  }
}

// Registers during static initialization, ahead of main. It must stay below the dates and views,
// which are initialized in the order they appear and are copied by registerAll.
const bool kRegistered = (registerAll(), true);

}  // namespace
