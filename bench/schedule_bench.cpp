// The schedule page, built and rendered on the server as a browser asks for it: view "O"
// (100 resources, about 15,000 occurrences in the month), view "E" (50 resources, a week)
// and the day view of one resource. On SQLite; on PostgreSQL too when QUORVAL_TEST_PG names
// a server (scripts/pg-test-cluster -- ...): the database gets a schema of its own there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/home.h"
#include "db/bulk_insert.h"
#include "db/open.h"
#include "db/transaction.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "session/database_location.h"
#include "session/login_throttle.h"
#include "session/password_hash.h"
#include "session/user_session.h"
#include "util/clock.h"
#include "web/testing/page_driver.h"

namespace {

using util::Date;
using util::DateTime;
using util::Time;

const char* pgUrl() {
  const char* url = std::getenv("QUORVAL_TEST_PG");
  return url != nullptr && *url != '\0' ? url : nullptr;
}

// A home with 100 rooms (the first 50 in category "Half", the others in "Rooms") and five daily series per
// room through March 2025: 15,500 occurrences in the month.
struct ScheduleHome {
  std::filesystem::path home;
  std::string location;
  std::string schema;
  util::FixedClock clock{DateTime(Date::fromYmd(2025, 3, 12), Time::fromHms(9, 0))};
  session::SessionEnvironment environment;
  std::unique_ptr<web::testing::PageDriver> driver;

  explicit ScheduleHome(bool postgres) {
    home = std::filesystem::temp_directory_path() /
           ("quorval-schedule-bench-" + std::to_string(::getpid()) + (postgres ? "-pg" : "-sqlite"));
    std::filesystem::remove_all(home);
    config::prepareHome(home, config::defaultsFolder());
    if (postgres) {
      schema = "schedule_bench_" + std::to_string(::getpid());
      db::open(pgUrl())->exec("CREATE SCHEMA " + schema);
      location = std::string(pgUrl()) + (std::string(pgUrl()).find('?') == std::string::npos ? "?" : "&") +
                 "options=-csearch_path%3D" + schema;
    } else {
      location = (home / "Data" / "PL.sqlite").string();
    }
    session::migrateDatabase(location);
    fill();
    session::setPasswordHashCost(session::PasswordHashCost::minimum());
    environment.home = home;
    environment.databaseFolder = home / "Data";
    environment.databaseOverride = postgres ? location : "";
    environment.clock = &clock;
    environment.loginThrottle = std::make_shared<session::LoginThrottle>(clock);
    driver = std::make_unique<web::testing::PageDriver>(pages::userSessionFactory(environment));
    config().LoginID = "Administrator";
    config().AccessLevel = "A";
  }
  ~ScheduleHome() {
    driver.reset();
    if (!schema.empty()) db::open(pgUrl())->exec("DROP SCHEMA " + schema + " CASCADE");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }

  void fill() {
    auto db = db::open(location);
    db::Transaction transaction(*db, db::Transaction::Kind::kWrite);
    db->execute("INSERT INTO Categories (Category) VALUES ('Rooms'),('Half')");
    auto rooms = db->bulkInsert("Resources", {"Resource", "Category", "Active", "Capacity"});
    for (int room = 1; room <= 100; ++room) rooms->add({roomName(room), room <= 50 ? "Half" : "Rooms", true, 12});
    rooms->finish();
    auto bookings = db->bulkInsert("Bookings", {"StartDate", "StartTime", "EndTime", "EndDate", "Freq", "Resource",
                                                "Description", "Contact", "LoginID", "Status", "Color", "Attendance"});
    const Date first = Date::fromYmd(2025, 3, 1), last = Date::fromYmd(2025, 3, 31);
    for (int room = 1; room <= 100; ++room) {
      for (int slot = 0; slot < 5; ++slot) {
        const Time from = Time::fromHms(8 + 2 * slot, 0), to = Time::fromHms(9 + 2 * slot, 30);
        bookings->add({first, DateTime(first, from), DateTime(first, to), last, "d", roomName(room),
                       "Meeting " + std::to_string(slot), "Contact " + std::to_string(room % 7), "Administrator", "P",
                       0, slot});
      }
    }
    bookings->finish();
    transaction.commit();
  }
  static std::string roomName(int room) {
    std::string digits = std::to_string(room);
    return "Room " + std::string(3 - digits.size(), '0') + digits;
  }
  config::TConfig& config() { return driver->session().state<pages::UserSessionState>().user().Config; }
  session::TIWUserSession& user() { return driver->session().state<pages::UserSessionState>().user(); }

  // Creates, builds and renders one schedule page; returns its item count.
  int show(const std::string& view, const std::string& category) {
    config().GridState = view;
    config().LastRoom = roomName(1);
    user().SessionCategory = category;
    return driver->show<pages::TfrmMain>().planner().itemCount();
  }
};

ScheduleHome& home(bool postgres) {
  static std::unique_ptr<ScheduleHome> sqlite, pg;
  std::unique_ptr<ScheduleHome>& slot = postgres ? pg : sqlite;
  if (!slot) slot = std::make_unique<ScheduleHome>(postgres);
  return *slot;
}

void runView(benchmark::State& state, bool postgres, const std::string& view, const std::string& category) {
  if (postgres && pgUrl() == nullptr) {
    state.SkipWithError("QUORVAL_TEST_PG is not set");
    return;
  }
  ScheduleHome& schedule = home(postgres);
  int items = 0;
  for (auto _ : state) items = schedule.show(view, category);
  state.counters["items"] = items;
}

void BM_ScheduleMonthAllResources(benchmark::State& state) { runView(state, state.range(0) == 1, "O", "All"); }
void BM_ScheduleWeekFiftyResources(benchmark::State& state) { runView(state, state.range(0) == 1, "E", "Half"); }
void BM_ScheduleDay(benchmark::State& state) { runView(state, state.range(0) == 1, "N", "All"); }

// Argument 0: SQLite, 1: PostgreSQL.
BENCHMARK(BM_ScheduleMonthAllResources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScheduleWeekFiftyResources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ScheduleDay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
