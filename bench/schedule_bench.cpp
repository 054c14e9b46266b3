// The schedule page, built and rendered on the server as a browser asks for it, on the
// realistic dataset (100 rooms, six months of one-time meetings and series): all rooms on
// the busiest day ("R"), in the busiest week ("E") and month ("O"), and one room's week
// ("W") and month ("M"). Each view must draw as many items as the dataset holds there. On
// SQLite; on PostgreSQL too when QUORVAL_TEST_PG names a server (scripts/pg-test-cluster --
// ...): the database gets a schema of its own there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/home.h"
#include "db/open.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "realistic_dataset.h"
#include "session/database_location.h"
#include "session/login_throttle.h"
#include "session/password_hash.h"
#include "session/user_session.h"
#include "util/calendar.h"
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

// A home holding the realistic dataset, and an administrator's session on it.
struct ScheduleHome {
  std::filesystem::path home;
  std::string location;
  std::string schema;
  util::FixedClock clock{DateTime(bench::DatasetShape().first, Time::fromHms(9, 0))};
  bench::DatasetSummary dataset;
  int room = 0;  // the room of views "W" and "M": the busiest in the busiest month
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
    dataset = bench::writeRealisticDataset(*db::open(location), bench::DatasetShape());
    const Date month = dataset.busiestMonth(), monthEnd = util::LastDayOfMonth(month.year(), month.month());
    for (int other = 1; other < static_cast<int>(dataset.resources.size()); ++other) {
      if (dataset.occurrencesBetween(month, monthEnd, other) > dataset.occurrencesBetween(month, monthEnd, room)) {
        room = other;
      }
    }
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

  config::TConfig& config() { return driver->session().state<pages::UserSessionState>().user().Config; }
  session::TIWUserSession& user() { return driver->session().state<pages::UserSessionState>().user(); }

  // Creates, builds and renders one schedule page of `view` on `date`; returns its item count.
  int show(const std::string& view, Date date) {
    config().GridState = view;
    config().LastRoom = dataset.resources[room];
    user().SessionCategory = "All";
    user().SessionDate = date;
    return driver->show<pages::TfrmMain>().planner().itemCount();
  }
};

ScheduleHome& home(bool postgres) {
  static std::unique_ptr<ScheduleHome> sqlite, pg;
  std::unique_ptr<ScheduleHome>& slot = postgres ? pg : sqlite;
  if (!slot) slot = std::make_unique<ScheduleHome>(postgres);
  return *slot;
}

// The date a view shows and how many items the dataset holds there.
struct ViewCase {
  Date date;
  std::int64_t items;
};
enum class Shown { kBusiestDay, kBusiestWeek, kBusiestMonth, kRoomWeek, kRoomMonth };

ViewCase viewCase(const bench::DatasetSummary& data, int room, Shown shown) {
  const Date week = data.busiestWeek(), month = data.busiestMonth();
  const Date monthEnd = util::LastDayOfMonth(month.year(), month.month());
  switch (shown) {
    case Shown::kBusiestDay:
      return {data.busiestDay(), data.occurrencesBetween(data.busiestDay(), data.busiestDay())};
    case Shown::kBusiestWeek:
      return {week, data.occurrencesBetween(week, week.addDays(6))};
    case Shown::kBusiestMonth:
      return {month, data.occurrencesBetween(month, monthEnd)};
    case Shown::kRoomWeek:
      return {week, data.occurrencesBetween(week, week.addDays(6), room)};
    case Shown::kRoomMonth:
      return {month, data.occurrencesBetween(month, monthEnd, room)};
  }
  return {};
}

void runView(benchmark::State& state, const std::string& view, Shown shown) {
  const bool postgres = state.range(0) == 1;
  if (postgres && pgUrl() == nullptr) {
    state.SkipWithError("QUORVAL_TEST_PG is not set");
    return;
  }
  ScheduleHome& schedule = home(postgres);
  const ViewCase expected = viewCase(schedule.dataset, schedule.room, shown);
  int items = schedule.show(view, expected.date);
  if (items != expected.items) {
    const std::string problem = "view " + view + " on " + expected.date.iso() + " drew " + std::to_string(items) +
                                " items; the data holds " + std::to_string(expected.items);
    state.SkipWithError(problem.c_str());
    return;
  }
  for (auto _ : state) items = schedule.show(view, expected.date);
  state.counters["items"] = items;
}

void BM_ScheduleDayAllResources(benchmark::State& state) { runView(state, "R", Shown::kBusiestDay); }
void BM_ScheduleWeekAllResources(benchmark::State& state) { runView(state, "E", Shown::kBusiestWeek); }
void BM_ScheduleMonthAllResources(benchmark::State& state) { runView(state, "O", Shown::kBusiestMonth); }
void BM_ScheduleWeekOneResource(benchmark::State& state) { runView(state, "W", Shown::kRoomWeek); }
void BM_ScheduleMonthOneResource(benchmark::State& state) { runView(state, "M", Shown::kRoomMonth); }

// Argument 0: SQLite, 1: PostgreSQL.
BENCHMARK(BM_ScheduleDayAllResources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ScheduleWeekAllResources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ScheduleMonthAllResources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScheduleWeekOneResource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ScheduleMonthOneResource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
