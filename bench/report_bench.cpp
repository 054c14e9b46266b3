// Reports: a 30-day report of 100 resources (about 15,000 booking occurrences) made by the
// reports page's preview, from the expansion to the PDF file; and the PDF alone drawn
// from rows already read. Counters: pages and pages per second. On SQLite.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "config/home.h"
#include "db/bulk_insert.h"
#include "db/open.h"
#include "db/transaction.h"
#include "reports/currency.h"
#include "reports/dataset.h"
#include "reports/functions.h"
#include "reports/report.h"
#include "reports/report_preview.h"
#include "session/database_location.h"
#include "session/user_session.h"
#include "util/clock.h"

namespace {

using util::Date;
using util::DateTime;
using util::Time;

const Date kMarch1 = Date::fromYmd(2025, 3, 1);

// 100 rooms, each with ten series running through March 2025 (daily, every weekday,
// weekly on three days, monthly) and eighteen one-time bookings in that month.
void fillHundredRooms(db::Connection& db) {
  // Each code takes the next hour through `slot`, so a room's ten series last 45 minutes each,
  // start from 07:00 to 16:00 and never overlap.
  static const char* const kSeries[] = {"d", "d", "d1", "d1", "w1-42", "w1-20", "w1", "w2-42", "md1", "m1-3-2"};
  auto bookings = db.bulkInsert("Bookings", {"ID", "StartDate", "StartTime", "EndTime", "EndDate", "Freq", "Resource",
                                             "Description", "Contact", "LoginID", "Status", "Color", "Attendance"});
  auto resources = db.bulkInsert("Resources", {"Resource", "Category", "Active", "Capacity", "Cost", "Color"});
  std::int64_t id = 0;
  // IDs run on across the rooms, 28 for each, so the last one is 2800. The remainders of `id` vary
  // descriptions, contacts, colors and attendance, yet give the same data on every run.
  const auto add = [&](const std::string& room, const char* freq, Date start, int slot, Date end) {
    ++id;
    bookings->add({id, start, DateTime(start, Time::fromHms(7 + slot, 0)), DateTime(start, Time::fromHms(7 + slot, 45)),
                   end, freq, room, "Meeting " + std::to_string(id % 97), "Contact " + std::to_string(id % 31), "ann",
                   "P", static_cast<long long>((id * 2654435761) % 0xFFFFFF), static_cast<long long>(id % 12)});
  };
  for (int r = 0; r < 100; ++r) {
    char name[16];
    std::snprintf(name, sizeof name, "Room%03d", r);
    resources->add({name, r < 50 ? "Rooms" : "Suites", true, 10 + r % 20, 12.5, r * 1000});
    int slot = 0;
    for (const char* freq : kSeries) {
      // Starts move on three days per room, from January 1, 2024 for room 0 to October 24, 2024
      // for room 99, so every series begins before the reported month.
      add(name, freq, Date::fromYmd(2024, 1, 1).addDays(r * 3), slot++, Date::fromYmd(2099, 12, 31));
    }
    for (int i = 0; i < 18; ++i) {
      // `i * 5` modulo 30 takes six values, so a room's eighteen bookings fall on six days, three
      // on each: March 1, 6, 11, 16, 21 and 26 for room 0. They start at 19:00 or later, after the
      // last series has ended at 16:45.
      const Date day = kMarch1.addDays((r + i * 5) % 30);
      add(name, "s", day, 12 + i % 4, day);
    }
  }
  bookings->finish();
  resources->finish();
}

// A program folder with the shipped templates, the filled database and a logged-in session.
struct ReportHome {
  std::filesystem::path home;
  // The session is given the address of this member, so the clock has to outlive it and the struct
  // has to stay where it was built.
  util::FixedClock clock{DateTime(kMarch1, Time::fromHms(9, 0))};
  std::unique_ptr<session::TIWUserSession> session;

  ReportHome() {
    char folder[] = "/tmp/quorval-report-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("could not create a temporary folder");
    home = folder;
    config::prepareHome(home, config::defaultsFolder());
    const std::string location = (home / "Data" / "PL.sqlite").string();
    session::migrateDatabase(location);
    {
      // The inner scope ends the transaction and releases this connection before the session is
      // created on the same database.
      auto db = db::open(location);
      db::Transaction fill(*db, db::Transaction::Kind::kWrite);
      fillHundredRooms(*db);
      fill.commit();
    }
    session::SessionEnvironment environment;
    environment.home = home;
    environment.databaseFolder = home / "Data";
    environment.clock = &clock;
    session = std::make_unique<session::TIWUserSession>(environment);
    // No login takes place: the identity and access level are written straight into the session's
    // configuration.
    session->Config.LoginID = "ann";
    session->Config.AccessLevel = "A";
  }
  ~ReportHome() {
    // The session goes first, because its database lies in the folder removed below.
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

ReportHome& reportHome() {
  // Built on first use and shared by both benchmarks. Both ask for it before their timing loop, so
  // filling the database is not measured.
  static ReportHome home;
  return home;
}

reports::ReportChoice monthOfAllRooms() {
  reports::ReportChoice choice;
  choice.templateName = "Bookings";
  choice.resource = "All Resources";
  choice.category = "All";
  choice.contact = "All";
  choice.fromText = "3/1/2025";
  choice.toText = "3/30/2025";
  return choice;
}

void setCounters(benchmark::State& state, double pages, double rows) {
  state.counters["pages"] = pages;
  state.counters["occurrences"] = rows;
  // The library divides this total by the elapsed time: 40 pages in each of 5 iterations that take
  // 2 seconds together give 100 pages per second.
  state.counters["pages_per_s"] = benchmark::Counter(pages * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The whole preview: expansion, query, layout and drawing of the PDF.
void BM_ReportPreview_30Days100Rooms(benchmark::State& state) {
  ReportHome& home = reportHome();
  const std::filesystem::path output = home.home / "out";
  int pages = 0;
  for (auto _ : state) {
    const reports::PreviewResult result = reports::RunReportPreview(*home.session, monthOfAllRooms(), output);
    // A PDF that comes with messages counts as a failure too, and stops the benchmark.
    if (!result.pdf || !result.messages.empty()) throw std::runtime_error("the preview made no report");
    pages = result.pages;
    std::filesystem::remove(*result.pdf);
  }
  // Counts what the last preview left in `bookingtmp`, through the session's own connection and
  // after the timing has ended.
  const double rows =
      home.session->DB->queryValue("SELECT COUNT(*) FROM bookingtmp WHERE Type=1").asDecimal();
  setCounters(state, pages, rows);
}
BENCHMARK(BM_ReportPreview_30Days100Rooms)->Unit(benchmark::kMillisecond)->MinTime(3);

// Drawing only: the same rows read once, laid out and drawn to PDF.
void BM_ReportPdf_30Days100Rooms(benchmark::State& state) {
  ReportHome& home = reportHome();
  session::TIWUserSession& session = *home.session;
  // An untimed preview supplies the SQL. Its rows are read into `rows` before the loop, so the
  // expansion and this query stay out of the measurement.
  const reports::PreviewResult prepared = reports::RunReportPreview(session, monthOfAllRooms(), home.home / "out");
  session.qryReport.setSql(prepared.sql);
  session.qryReport.open();
  const reports::Dataset rows = reports::Dataset::fromQuery(session.qryReport);
  session.qryReport.close();
  const reports::Dataset sub;
  const reports::FunctionLibrary functions(session.Config.locale, reports::serverCurrencySymbol(),
                                           &session.ReportFunctions);
  reports::Report report = reports::Report::load(session.Config.ReportsFolder / "Bookings.qrt");
  // The report is loaded directly here, so its heading variables are set by hand to fit the period
  // and resources of `monthOfAllRooms`.
  report.setVariable("varLabHeading", db::Value("Bookings for all resources from 3/1/2025 to 3/30/2025"));
  report.setVariable("varLabBy", db::Value("by Resource"));
  int pages = 0;
  for (auto _ : state) pages = report.exportPdf(rows, sub, functions, home.home / "drawn.pdf");
  setCounters(state, pages, static_cast<double>(rows.rowCount()));
}
BENCHMARK(BM_ReportPdf_30Days100Rooms)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
