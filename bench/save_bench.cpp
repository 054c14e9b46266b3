// Saving bookings: one weekly series over five years against a resource holding 5,000
// bookings (one-time bookings and recurring series of many kinds), and 20 sessions
// saving non-conflicting bookings at once with the save's write lock in place
// (throughput and 99th-percentile latency). On SQLite always, and on PostgreSQL when
// QUORVAL_TEST_PG names a server (scripts/pg-test-cluster -- ...).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "data/migrations.h"
#include "db/bulk_insert.h"
#include "db/connection.h"
#include "db/open.h"
#include "engine/schedule.h"
#include "util/clock.h"
#include "util/text.h"

namespace {

using util::Date;
using util::DateTime;
using util::Time;

enum class Backend { kSqlite, kPostgres };

const char* pgUrl() {
  const char* url = std::getenv("QUORVAL_TEST_PG");
  return url != nullptr && *url != '\0' ? url : nullptr;
}

const Date kFirstDay = Date::fromYmd(2025, 3, 3);  // a Monday
constexpr int kDays = 5 * 365;

// A database of its own (a SQLite file in a temporary folder, or a PostgreSQL schema).
struct BenchDatabase {
  std::filesystem::path home;
  std::string location;
  std::string schema;
  util::FixedClock clock{DateTime(Date::fromYmd(2025, 3, 1), Time::fromHms(9, 0))};

  explicit BenchDatabase(Backend backend, const std::string& name) {
    char folder[] = "/tmp/quorval-save-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("could not create a temporary folder");
    home = folder;
    std::filesystem::create_directories(home / "Data");
    if (backend == Backend::kSqlite) {
      location = (home / "PL.sqlite").string();
    } else {
      schema = name + std::to_string(getpid());
      db::open(pgUrl())->exec("CREATE SCHEMA " + schema);
      const std::string url = pgUrl();
      location = url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
    }
    data::migrate(*db::open(location));
  }
  ~BenchDatabase() {
    if (!schema.empty()) db::open(pgUrl())->exec("DROP SCHEMA " + schema + " CASCADE");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  std::unique_ptr<config::TConfig> configuration(const std::string& login) const {
    auto config = std::make_unique<config::TConfig>(home, clock, util::LocaleSettings::englishUnitedStates());
    config->DataFolder = home / "Data";
    config->LoginID = login;
    config->AccessLevel = "A";
    return config;
  }
};

// Fills the working booking and the engine's fields the way the booking editor does.
void prepare(engine::TSchedule& engine, const std::string& resource, Date date, Time from, Time to,
             const std::string& freq, Date endDate) {
  engine::TMeetRec& b = engine.MeetRec;
  b = engine::TMeetRec();
  b.StartDate = date;
  b.StartTime = DateTime(date, from);
  b.EndTime = DateTime(date, to);
  b.Resource = resource;
  b.Topic = "Planning";
  b.Contact = "Ann";
  b.LoginID = "ann";
  b.Status = "P";
  b.Freq = freq;
  b.EndDate = freq == "s" ? date : endDate;
  engine.OldMeetRec = engine::TMeetRec();
  engine.EditID = -1;
  engine.Resource = resource;
  engine.Freq = freq;
  engine.SeriesStart = engine.RangeStart = date;
  engine.SeriesEnd = engine.RangeEnd = b.EndDate;
  engine.BookStart = b.StartTime;
  engine.BookEnd = b.EndTime;
  engine.ResourceItems.clear();
}

// Room 1 with 5,000 bookings that leave Tuesdays 12:00 to 13:00 free, among 40 other
// rooms with 200 bookings each, and some cancelled occurrences.
void fillBusyRoom(db::Connection& db) {
  db.exec("INSERT INTO Resources (Resource,Capacity) VALUES ('Room 1',50)");
  auto bookings = db.bulkInsert("Bookings", {"ID", "StartDate", "StartTime", "EndTime", "EndDate", "Freq", "Resource",
                                             "Description", "Contact", "LoginID", "Attendees", "Status"});
  auto cancelled = db.bulkInsert("Recur", {"ID", "RecurDate"});
  std::mt19937 random(7);
  std::int64_t id = 0;
  auto add = [&](const std::string& resource, const std::string& freq, Date start, Time from, Time to, Date end) {
    bookings->add({++id, start, DateTime(start, from), DateTime(start, to), end, freq, resource, "Meeting", "Bob",
                   "ann", "Ann,Bob", "P"});
  };
  auto slot = [&](int minutes) { return Time::fromHms(7 + minutes / 60, minutes % 60); };
  auto day = [&](int span) { return kFirstDay.addDays(static_cast<int>(random() % static_cast<unsigned>(span))); };
  // Recurring series (1,000): weekly on other weekdays at noon, weekly and fortnightly
  // Tuesday series at other times, weekday series, monthly series by weekday and by date.
  const char* noonCodes[] = {"w1-42", "w1-16", "w2-2", "m0-2-1", "m4-6-1", "w1-64"};
  for (int i = 0; i < 1000; ++i) {
    const Date start = day(kDays / 2);
    const Date end = start.addDays(90 + static_cast<int>(random() % (kDays / 2)));
    if (i % 2 == 0) {
      const char* code = noonCodes[i % 6];
      // A monthly series by weekday starts on one of its days (first Monday, last Friday).
      const int weekday = code[0] == 'm' ? code[3] - '0' : start.weekday();
      const Date first = start.addDays((weekday - start.weekday() + 7) % 7);
      add("Room 1", code, first, Time::fromHms(12, 0), Time::fromHms(13, 0), end);
    } else {
      const char* codes[] = {"w1", "w2", "d1", "md1", "m1-3-1"};
      const int minutes = static_cast<int>(random() % 4) * 60 + (random() % 2 ? 480 : 0);  // 07:00-10:00, 15:00-18:00
      add("Room 1", codes[i % 5], start, slot(minutes), slot(minutes + 45), end);
    }
    if (i % 5 == 0) cancelled->add({id, start.addDays(7)});
  }
  // One-time bookings (4,000) at any time of the day, except Tuesdays around noon.
  for (int i = 0; i < 4000; ++i) {
    const Date date = day(kDays);
    int minutes = static_cast<int>(random() % 30) * 30;  // 07:00 to 21:30
    if (date.weekday() == 3 && minutes >= 240 && minutes < 360) minutes += 180;
    add("Room 1", "s", date, slot(minutes), slot(minutes + 60), date);
  }
  for (int room = 2; room <= 41; ++room) {
    for (int i = 0; i < 200; ++i) {
      const Date date = day(kDays);
      add("Room " + std::to_string(room), i % 4 ? "s" : "w1", date, Time::fromHms(12, 0), Time::fromHms(13, 0),
          i % 4 ? date : date.addDays(365));
    }
  }
  bookings->finish();
  cancelled->finish();
  // Identifiers of our own: move the identity on past them.
  for (const std::string& statement : db.dialect().advanceIdentity("Bookings", "ID")) db.exec(statement);
}

void SaveWeeklySeries(benchmark::State& state, Backend backend) {
  if (backend == Backend::kPostgres && pgUrl() == nullptr) {
    state.SkipWithError("QUORVAL_TEST_PG is not set");
    return;
  }
  BenchDatabase database(backend, "savebench");
  auto db = db::open(database.location);
  fillBusyRoom(*db);
  auto config = database.configuration("ann");
  engine::TSchedule engine(*db, *config);
  const Date tuesday = kFirstDay.addDays(1);
  for (auto _ : state) {
    prepare(engine, "Room 1", tuesday, Time::fromHms(12, 0), Time::fromHms(13, 0), "w1", tuesday.addDays(kDays));
    if (!engine.SaveBooking()) {
      state.SkipWithError(("the series was refused: " + engine.Message).c_str());
      break;
    }
    state.PauseTiming();
    db->execute("DELETE FROM Bookings WHERE Resource='Room 1' AND Description='Planning'");
    state.ResumeTiming();
  }
}

// 20 sessions, each with its own connection and engine, save 25 one-time bookings each
// of their own rooms at the same moment; the time of the whole batch is the iteration's.
void ParallelSaves(benchmark::State& state, Backend backend) {
  if (backend == Backend::kPostgres && pgUrl() == nullptr) {
    state.SkipWithError("QUORVAL_TEST_PG is not set");
    return;
  }
  constexpr int kSessions = 20;
  constexpr int kSavesEach = 25;
  BenchDatabase database(backend, "parallelbench");
  struct Session {
    std::unique_ptr<db::Connection> db;
    std::unique_ptr<config::TConfig> config;
    std::unique_ptr<engine::TSchedule> engine;
  };
  std::vector<Session> sessions(kSessions);
  for (int i = 0; i < kSessions; ++i) {
    Session& s = sessions[i];
    s.db = db::open(database.location);
    s.db->execute("INSERT INTO Resources (Resource,Capacity) VALUES (?,50)", {"Room " + std::to_string(i)});
    s.config = database.configuration("user" + std::to_string(i));
    s.engine = std::make_unique<engine::TSchedule>(*s.db, *s.config);
  }
  std::vector<double> latencies;  // milliseconds, over all iterations
  int round = 0;
  for (auto _ : state) {
    std::barrier start(kSessions + 1);
    std::vector<std::vector<double>> times(kSessions);
    std::vector<std::string> failures(kSessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        engine::TSchedule& engine = *sessions[i].engine;
        for (int n = 0; n < kSavesEach; ++n) {
          const Date date = kFirstDay.addDays(round * kSavesEach + n);
          prepare(engine, "Room " + std::to_string(i), date, Time::fromHms(9, 0), Time::fromHms(10, 0), "s", date);
          const auto began = std::chrono::steady_clock::now();
          if (!engine.SaveBooking()) failures[i] = engine.Message;
          times[i].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        }
      });
    }
    const auto began = std::chrono::steady_clock::now();
    start.arrive_and_wait();
    for (std::thread& thread : threads) thread.join();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    for (const std::string& failure : failures) {
      if (!failure.empty()) state.SkipWithError(("a save was refused: " + failure).c_str());
    }
    for (const auto& t : times) latencies.insert(latencies.end(), t.begin(), t.end());
    ++round;
  }
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["saves_per_s"] =
      benchmark::Counter(static_cast<double>(kSessions * kSavesEach), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
}

// The attendee test of a save over a list of `state.range(0)` names that meet nobody, with
// every room busy at that hour: one read of the bookings of that time for the whole list
// (attendeesConflict), against one query per name (AttendeeConflict in a loop, as saves ran
// it before). Also a whole save of 120,000 names, which is refused at the cap.
std::string nameList(std::int64_t count) {
  std::string list;
  for (std::int64_t i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + ("guest" + std::to_string(i) + "@example.org");
  return list;
}

// The busy room on SQLite with ann's engine, for the attendee benchmarks.
struct BusyRoomEngine {
  explicit BusyRoomEngine(const std::string& name)
      : database(Backend::kSqlite, name), db(db::open(database.location)), config(database.configuration("ann")) {
    fillBusyRoom(*db);
  }
  BenchDatabase database;
  std::unique_ptr<db::Connection> db;
  std::unique_ptr<config::TConfig> config;
  engine::TSchedule engine{*db, *config};
};

void AttendeeTest(benchmark::State& state, bool onePass) {
  BusyRoomEngine room("attendeebench");
  engine::TSchedule& engine = room.engine;
  const Date tuesday = kFirstDay.addDays(8);
  prepare(engine, "Room 1", tuesday, Time::fromHms(12, 0), Time::fromHms(13, 0), "s", tuesday);
  const std::string list = nameList(state.range(0));
  for (auto _ : state) {
    bool conflict = false;
    if (onePass) {
      conflict = engine.attendeesConflict(list);
    } else {
      const int count = util::CountFields(list, ',');
      for (int i = 0; i < count && !conflict; ++i) conflict = engine.AttendeeConflict(util::GetField(list, ',', i));
    }
    if (conflict) state.SkipWithError("a name met a booking");
  }
}

void SaveWithTooManyAttendees(benchmark::State& state) {
  BusyRoomEngine room("capbench");
  engine::TSchedule& engine = room.engine;
  const Date tuesday = kFirstDay.addDays(8);
  const std::string list = nameList(120'000);
  for (auto _ : state) {
    prepare(engine, "Room 1", tuesday, Time::fromHms(12, 0), Time::fromHms(13, 0), "s", tuesday);
    engine.MeetRec.Attendees = list;
    if (engine.SaveBooking()) state.SkipWithError("120,000 attendees were saved");
  }
}

BENCHMARK_CAPTURE(AttendeeTest, OnePass, true)->Arg(500)->Arg(120'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AttendeeTest, QueryPerName, false)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveWithTooManyAttendees)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveWeeklySeries, SQLite, Backend::kSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveWeeklySeries, PostgreSQL, Backend::kPostgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParallelSaves, SQLite, Backend::kSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(ParallelSaves, PostgreSQL, Backend::kPostgres)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);

}  // namespace
