// The reports page's preview on a real session: refusals, the prepared query, the
// expansion into the scratch rows, and the shipped templates' PDFs.
#include "reports/report_preview.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/open.h"
#include "reports/template_error.h"
#include "session/user_session.h"
#include "support/pdf_text.h"
#include "support/seed_data.h"
#include "support/session_home.h"
#include "support/temp_dir.h"
#include "support/test_database.h"
#include "util/files.h"

namespace reports {
namespace {

using util::Date;
using util::DateTime;
using util::Time;

// The search goes on one character after a hit, so overlapping hits would count as well: "aa" is
// found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Runs on the home's own SQLite database, and on PostgreSQL when QUORVAL_TEST_PG is set.
class ReportPreviewTest : public ::testing::TestWithParam<testing_support::Backend> {
 protected:
  // Order matters here: the server's location goes into the home, the home's environment into the
  // session, and the rows below are written through the session's connection. A skip returns
  // before any of them is made, and the test body then does not run.
  void SetUp() override {
    if (GetParam() == testing_support::Backend::kPostgres) {
      if (!testing_support::postgresUrl()) GTEST_SKIP() << "QUORVAL_TEST_PG is not set";
      server_ = std::make_unique<testing_support::TestDatabase>(GetParam());
    }
    home_ = std::make_unique<session_testing::SessionHome>(server_ ? server_->location() : "");
    session_ = std::make_unique<session::TIWUserSession>(home_->environment());
    session_->Config.LoginID = "Administrator";
    session_->Config.AccessLevel = "A";
    addResource("Room 1", 10.0);
    addResource("Hall", 20.0);
    // 1 May 2024 is a Wednesday.
    addBooking("Room 1", "2024-05-01", "09:00", "10:30", "s", "2024-05-01", "Board meeting", "Ann Smith", "Ann, Bob");
    // The series runs until 10 May, but a report from 1 to 3 May takes just its 2 and 3 May. The
    // three bookings thus give four occurrences in the default period, which is where the totals
    // expected in the tests come from.
    addBooking("Room 1", "2024-05-02", "14:00", "15:00", "d", "2024-05-10", "Daily stand-up", "Carl Jones", "");
    addBooking("Hall", "2024-05-03", "11:00", "12:00", "s", "2024-05-03", "Town hall", "Ann Smith", "Dora");
  }

  db::Connection& database() { return *session_->DB; }

  void addResource(const std::string& name, double cost) {
    database().execute("INSERT INTO Resources (Resource, Description, Cost, Category, Active) VALUES (?, ?, ?, ?, ?)",
                        {name, name, cost, "Rooms", true});
  }
  // A freq of "d" repeats the booking daily up to and including endDate, while the "s" bookings
  // take place once. attendees is a comma-separated list and may be empty.
  void addBooking(const std::string& resource, const char* date, const char* start, const char* end,
                  const std::string& freq, const char* endDate, const std::string& topic, const std::string& contact,
                  const std::string& attendees) {
    const std::string day = date;
    // The c_str() pointers lead into temporary strings that live until the end of this statement,
    // long enough for the call. Building the argument in a statement of its own would leave
    // pointers to freed text wherever a field keeps just the pointer.
    testing_support::insertBooking(database(), {.resource = resource, .freq = freq,
                                                .start = (day + " " + start).c_str(), .end = (day + " " + end).c_str(),
                                                .endDate = endDate, .attendees = attendees, .contact = contact,
                                                .topic = topic, .login = "Administrator", .status = "P", .color = 255,
                                                .attendance = 4});
  }

  // The default period takes in both end days, 1 and 3 May, and "All" leaves category and contact
  // unfiltered. Tests that need one resource or a sort order set it on the returned choice.
  ReportChoice choice(const std::string& templateName, const char* from = "5/1/2024", const char* to = "5/3/2024") {
    ReportChoice c;
    c.templateName = templateName;
    c.category = "All";
    c.contact = "All";
    c.fromText = from;
    c.toText = to;
    return c;
  }
  PreviewResult run(const ReportChoice& c) { return RunReportPreview(*session_, c, output_.path()); }
  // For reports expected to succeed without a message. A missing PDF is recorded as a failure and
  // gives an empty text; an ASSERT macro cannot be used, because it returns without a value and
  // this method must return a string.
  std::string pdf(const ReportChoice& c) {
    const PreviewResult result = run(c);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(result.messages.empty()) << result.messages.front();
    if (!result.pdf) {
      ADD_FAILURE() << "no PDF for " << c.templateName;
      return {};
    }
    return reports_testing::pdfText(*result.pdf);
  }
  void writeTemplate(const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a report reads it. A template of the same name would be overwritten.
    std::ofstream(session_->Config.ReportsFolder / (name + ".qrt")) << text;
  }
  // Counts the scratch rows that the expansion made for reports. Type 1 marks those; schedule rows
  // carry Type 2 in the same table and are left out.
  std::int64_t reportRows() {
    return session_->DB->queryValue("SELECT COUNT(*) FROM bookingtmp WHERE Type=1").asInteger();
  }

  // Members are destroyed from the last to the first: the session goes before the home it took its
  // environment from, and the home before the server holding its database. Keep the declarations
  // in this order.
  std::unique_ptr<testing_support::TestDatabase> server_;
  std::unique_ptr<session_testing::SessionHome> home_;
  std::unique_ptr<session::TIWUserSession> session_;
  testing_support::TempDir output_;
};

TEST(ReportTemplates, ListedByNameWithoutTheirExtensionOrTheSubReports) {
  testing_support::TempDir folder;
  for (const char* name : {"Rooms.qrt", "rSub.qrt", "Bookings.qrt", "Notes.txt", "RSVP.qrt"}) folder.write(name, "");
  // The order is by character code, capitals first: "RSVP" precedes "Rooms" because S sorts before
  // o. rSub is left out while RSVP stays, so sub-reports are told apart with regard to case.
  EXPECT_EQ(ListReportTemplates(folder.path()), (std::vector<std::string>{"Bookings", "RSVP", "Rooms"}));
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(ListReportTemplates(folder / "missing").empty());
}

TEST_P(ReportPreviewTest, RefusalsComeBackAsMessagesWithoutAFile) {
  struct Case {
    ReportChoice choice;
    std::string message;
  };
  // Both end days count towards the length: 1 January 2024 to 1 January 2025 is 367 days, one too
  // many, while ending on 31 December gives the 366 that are accepted further down.
  const std::vector<Case> cases{
      {choice(""), "There are no reports to print."},
      {choice("Bookings", "5/32/2024"), "'5/32/2024' is not a valid date"},
      {choice("Bookings", "5/1/2024", "soon"), "'soon' is not a valid date"},
      {choice("Bookings", "5/2/2024", "5/1/2024"), "The From date should be earlier than the To date."},
      {choice("Bookings", "1/1/2024", "1/1/2025"), "A report covers at most 366 days; choose a shorter period."},
      {choice("Nothing"),
       "Missing report file: " + (session_->Config.ReportsFolder / "Nothing.qrt").string() + "."},
  };
  for (const Case& c : cases) {
    const PreviewResult result = run(c.choice);
    EXPECT_EQ(result.messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(result.pdf.has_value()) << c.message;
  }
  // Has to come before the accepted runs below, which write their PDFs into this same folder.
  EXPECT_TRUE(std::filesystem::is_empty(output_.path()));
  // Equal dates are a period of one day; a whole leap year is the longest period.
  EXPECT_TRUE(run(choice("Bookings", "5/1/2024", "5/1/2024")).pdf.has_value());
  EXPECT_TRUE(run(choice("Bookings", "1/1/2024", "12/31/2024")).pdf.has_value());
}

TEST_P(ReportPreviewTest, ScheduleTemplateWithoutSqlReadsTheReportRowsOfTheUser) {
  // The template groups by resource in its own text, while the choice below sorts by date; the
  // result's groupColumn shows that the choice wins.
  writeTemplate("Plain", "variable Schedule = 1\nband groupheader GroupHeader1 by=[Main.Resource] height=5\n"
                         "band detail height=5\n  text 0 0 50 5 \"[Main.Resource] [FormatDate(Main.MeetingDate)]\"\n");
  ReportChoice c = choice("Plain");
  c.sort = data::ReportSort::kDate;
  const PreviewResult result = run(c);
  const db::Dialect& dialect = session_->DB->dialect();
  // The upper bound is the day after the To date, with "<", so that 3 May is covered whole. The
  // date literals come from the session's dialect because their spelling depends on the backend.
  EXPECT_EQ(result.sql, "SELECT * FROM bookingtmp WHERE MeetingDate>=" + dialect.date(Date::fromYmd(2024, 5, 1)) +
                            " And MeetingDate<" + dialect.date(Date::fromYmd(2024, 5, 4)) +
                            " AND UserID='Administrator' AND Type=1");
  EXPECT_EQ(result.groupColumn, "MeetingDate");
  // The query is closed again once the report is made.
  EXPECT_FALSE(session_->qryReport.active());
  // Room 1: 1 May, 2 and 3 May (daily); Hall: 3 May.
  const std::string text = reports_testing::pdfText(*result.pdf);
  // The detail band prints the resource once per row, so counting its name counts the rows of the
  // report.
  EXPECT_EQ(occurrences(text, "Room 1"), 3u);
  EXPECT_EQ(occurrences(text, "Hall 5/3/2024"), 1u);
}

TEST_P(ReportPreviewTest, OneResourceGetsItsHeadingAndOnlyItsBookings) {
  ReportChoice c = choice("Bookings by Date");
  c.resource = "Room 1";
  const std::string text = pdf(c);
  // The heading spells "resource" in lower case, so the case-sensitive search for the column title
  // "Resource" further down does not hit it.
  EXPECT_NE(text.find("Bookings for resource Room 1 from 5/1/2024 to 5/3/2024"), std::string::npos) << text;
  EXPECT_EQ(text.find("Town hall"), std::string::npos);
  // Found twice because the daily series has two days in the period; with the board meeting that
  // makes the three bookings of the total.
  EXPECT_EQ(occurrences(text, "Daily stand-up"), 2u);
  // The resource column is hidden: the heading names it.
  EXPECT_EQ(text.find("Resource"), std::string::npos);
  EXPECT_NE(text.find("Total: 3 bookings"), std::string::npos);
}

TEST_P(ReportPreviewTest, AllResourcesWithAContactFilterExpandThatContactOnly) {
  ReportChoice c = choice("Bookings by Resource");
  c.resource = "All Resources";
  c.contact = "Ann Smith";
  const PreviewResult result = run(c);
  ASSERT_TRUE(result.pdf.has_value());
  // The contact becomes a condition of the report's own query.
  EXPECT_NE(result.sql.find("b.Contact = 'Ann Smith'"), std::string::npos) << result.sql;
  const std::string text = reports_testing::pdfText(*result.pdf);
  EXPECT_NE(text.find("Bookings for all resources from 5/1/2024 to 5/3/2024"), std::string::npos);
  EXPECT_NE(text.find("Board meeting"), std::string::npos);
  EXPECT_NE(text.find("Town hall"), std::string::npos);
  EXPECT_EQ(text.find("Daily stand-up"), std::string::npos);
  // Ann Smith's two bookings were expanded and the stand-up was not, so the filter already works
  // on the expansion and not just on the query that reads the rows.
  EXPECT_EQ(reportRows(), 2);
  // The contact filter was the report's own: the engine has none left.
  EXPECT_TRUE(session_->Schedule->ContactFilter.empty());
}

TEST_P(ReportPreviewTest, ScheduleRowsOfTheSameUserStayOutOfTheReport) {
  // Report and schedule share the scratch table, so this row has the same user and a date within
  // the period, and differs by its Type of 2. If the report did not tell the types apart, this
  // would be a fifth row beside the four occurrences.
  session_->DB->execute(
      "INSERT INTO bookingtmp (ID, MeetingDate, StartTime, EndTime, Resource, UserID, Type) VALUES (1, ?, ?, ?, ?, ?, 2)",
      {Date::fromYmd(2024, 5, 1), DateTime(Date::fromYmd(2024, 5, 1), Time::fromHms(9, 0)),
       DateTime(Date::fromYmd(2024, 5, 1), Time::fromHms(10, 30)), "Room 1", "Administrator"});
  const std::string text = pdf(choice("Bookings"));
  EXPECT_NE(text.find("Total: 4 bookings"), std::string::npos) << text;
  EXPECT_EQ(occurrences(text, "Board meeting"), 1u);
}

TEST_P(ReportPreviewTest, NothingToReportEndsSilently) {
  // The period lies after the last day of the series, 10 May. The result has neither a message nor
  // a PDF, so a caller must look at pdf itself: an empty message list does not mean that there is
  // a file.
  const PreviewResult result = run(choice("Bookings", "6/1/2024", "6/30/2024"));
  EXPECT_TRUE(result.messages.empty());
  EXPECT_FALSE(result.pdf.has_value());
}

TEST_P(ReportPreviewTest, AWaitingListReportRunsWithoutExpansionOverWholeDays) {
  // One request a day from 1 to 4 May: the third lies on the To date and must be printed, the
  // fourth lies just beyond it and must not.
  for (int day = 1; day <= 4; ++day) {
    database().execute(
        "INSERT INTO WaitingList (RequestDate, StartTime, EndTime, TimeLength, Description, Contact, Resource) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Date::fromYmd(2024, 5, day), Time::fromHms(9, 0), Time::fromHms(12, 0), 1.5, "Request " + std::to_string(day),
         "Ann Smith", "Hall"});
  }
  const std::string text = pdf(choice("Waiting List"));
  for (const char* request : {"Request 1", "Request 2", "Request 3"}) {
    EXPECT_NE(text.find(request), std::string::npos) << request;
  }
  EXPECT_EQ(text.find("Request 4"), std::string::npos);
  EXPECT_NE(text.find("3 requests"), std::string::npos);
  // The waiting list is read directly, so no booking was expanded into the scratch table.
  EXPECT_EQ(reportRows(), 0);
}

TEST_P(ReportPreviewTest, AttendeeRowsAndCostTotals) {
  const std::string attendees = pdf(choice("Attendees"));
  // The stand-up has an empty attendee list; it still gets a row, with a text in place of the
  // name, but that row does not count in the total of 3.
  for (const char* name : {"Ann", "Bob", "Dora", "(no attendees named)"}) {
    EXPECT_NE(attendees.find(name), std::string::npos) << name;
  }
  EXPECT_NE(attendees.find("Total attendees: 3"), std::string::npos) << attendees;

  // Room 1: 1.5 + 1 + 1 hours at $10.00; Hall: 1 hour at $20.00.
  const std::string summary = pdf(choice("Booking Summary"));
  EXPECT_NE(summary.find("$35.00"), std::string::npos) << summary;
  EXPECT_NE(summary.find("$20.00"), std::string::npos);
  EXPECT_NE(summary.find("$55.00"), std::string::npos);
  // The hours of both resources together: 3.5 for Room 1 and 1 for Hall.
  EXPECT_NE(summary.find("4.50"), std::string::npos);
}

// A stored cost far past any real price once overflowed the amount's rounding.
TEST_P(ReportPreviewTest, BookingSummaryPrintsAHugeCost) {
  // Scaled to four decimals this cost is 9.3e18, just above the largest signed 64-bit integer of
  // about 9.22e18, so integer arithmetic on such a scale would overflow.
  database().execute("UPDATE Resources SET Cost=? WHERE Resource='Hall'", {9.3e14});
  // Hall is booked for one hour, so its cost equals its hourly price. Room 1 adds only 35 to the
  // total, which leaves the leading digits the same in all three amounts.
  const std::string summary = pdf(choice("Booking Summary"));
  // The template's columns cut the long amounts; what shows of them is right.
  EXPECT_EQ(occurrences(summary, "$930,000,000,"), 3u) << summary;  // per hour, Hall's cost, the total
  EXPECT_NE(summary.find("$35.00"), std::string::npos) << summary;
}

// Both the expansion and the report's own query stop at the row limit, keeping the earliest
// rows, and the report says that it was cut.
TEST_P(ReportPreviewTest, ReportsStopAtTheRowLimitAndSaySo) {
  std::string attendees;
  for (int i = 1; i <= 30; ++i) attendees += (i > 1 ? "," : "") + std::string("person") + std::to_string(i);
  // 30 attendees on 366 days make 10,980 rows, enough to pass the limit of 10,000 on their own.
  addBooking("Hall", "2024-01-01", "12:00", "13:00", "d", "2024-12-31", "Daily", "Ann Smith", attendees);
  writeTemplate("Every attendee",
                "variable Schedule = 1\nvariable Attendee = 1\nband summary height=5\n"
                "  text 0 0 90 5 \"[Count()] rows up to [FormatDate(Max(Main.MeetingDate))]\"\n");
  const std::string cut = "The report shows only its first 10000 rows; choose a shorter period or fewer resources.";
  // The Attendee variable gives one row per person. The fixture's bookings add 12: two for the
  // board meeting, nine for the stand-up from 2 to 10 May, and one for the town hall. After 332
  // days there are 332 × 30 + 12 = 9972 rows, so the last 28 come from day 333.
  PreviewResult result = run(choice("Every attendee", "1/1/2024", "12/31/2024"));
  // Here a message comes together with a PDF, so a message alone does not mean that the report was
  // refused.
  EXPECT_EQ(result.messages, std::vector<std::string>{cut});
  ASSERT_TRUE(result.pdf.has_value());
  // 12 rows in May, then 30 a day: the 10000 earliest rows end on the 333rd day, 28 November.
  EXPECT_NE(reports_testing::pdfText(*result.pdf).find("10000 rows up to 11/28/2024"), std::string::npos)
      << reports_testing::pdfText(*result.pdf);
  // The expansion itself stopped at the limit; the surplus rows were not written to the scratch
  // table and then skipped on reading.
  EXPECT_EQ(reportRows(), 10'000);

  // 100,000 rows made by the query itself, of which the report reads the first 10,000.
  writeTemplate("Numbers",
                "variable SQL = WITH d(x) AS (VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)) "
                "SELECT a.x FROM d a, d b, d c, d e, d f\n"
                "band summary height=5\n  text 0 0 50 5 \"[Count()] rows\"\n");
  result = run(choice("Numbers"));
  EXPECT_EQ(result.messages, std::vector<std::string>{cut});
  ASSERT_TRUE(result.pdf.has_value());
  EXPECT_NE(reports_testing::pdfText(*result.pdf).find("10000 rows"), std::string::npos);
}

TEST_P(ReportPreviewTest, AttendeesTotalCountsEachPersonNamedOnce) {
  // Bob now attends two bookings, Ann two occurrences of one series; the stand-up has nobody.
  addBooking("Hall", "2024-05-02", "16:00", "17:00", "s", "2024-05-02", "Review", "Carl Jones", "Bob");
  // With this series the period holds six rows that name somebody: Ann three times, Bob twice and
  // Dora once. Counting rows would give 6 where the total must be 3.
  addBooking("Hall", "2024-05-01", "08:00", "08:30", "d", "2024-05-02", "Briefing", "Carl Jones", "Ann");
  const std::string text = pdf(choice("Attendees"));
  EXPECT_NE(text.find("Total attendees: 3"), std::string::npos) << text;  // Ann, Bob, Dora
  // The total is printed once for the whole report, not again for each group.
  EXPECT_EQ(occurrences(text, "Total attendees:"), 1u);
}

TEST_P(ReportPreviewTest, EveryShippedTemplateMakesAReport) {
  const auto names = ListReportTemplates(session_->Config.ReportsFolder);
  // Without this check an empty or wrong reports folder would let the test pass, as the loop would
  // have nothing to run.
  EXPECT_GE(names.size(), 8u);
  for (const std::string& name : names) {
    ReportChoice c = choice(name);
    // The sort goes to templates for bookings and for the waiting list alike, so both kinds must
    // cope with grouping by contact.
    c.sort = data::ReportSort::kContact;
    const PreviewResult result = run(c);
    EXPECT_TRUE(result.messages.empty()) << name << ": " << result.messages.front();
    EXPECT_TRUE(result.pdf.has_value()) << name;
  }
}

// Two-digit hours on both sides of noon are the widest times of the short time format.
TEST_P(ReportPreviewTest, EveryShippedTemplatePrintsTimesWhole) {
  // One request and one booking with the same two times, so that templates reading either table
  // have them to print.
  database().execute(
      "INSERT INTO WaitingList (RequestDate, StartTime, EndTime, TimeLength, Description, Contact, Resource) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {Date::fromYmd(2024, 5, 3), Time::fromHms(10, 45), Time::fromHms(12, 30), 1.0, "Request", "Ann Smith", "Hall"});
  addBooking("Hall", "2024-05-03", "10:45", "12:30", "s", "2024-05-03", "Review", "Dora", "");
  for (const std::string& name : ListReportTemplates(session_->Config.ReportsFolder)) {
    const auto source = util::readFileBytes(session_->Config.ReportsFolder / (name + ".qrt"));
    ASSERT_TRUE(source.has_value()) << name;
    // Templates that format no time cannot show the expected ones and are passed over.
    if (source->find("FormatTime(") == std::string::npos) continue;
    // The sort order changes the grouping, and with it possibly the layout, so both orders are
    // drawn.
    for (const data::ReportSort sort : {data::ReportSort::kResource, data::ReportSort::kDate}) {
      ReportChoice c = choice(name);
      c.sort = sort;
      const std::string text = pdf(c);
      // An ellipsis marks a text that was cut to fit its width.
      EXPECT_EQ(text.find("\u2026"), std::string::npos) << name << " cuts a text:\n" << text;
      EXPECT_NE(text.find("10:45 AM"), std::string::npos) << name << ":\n" << text;
      EXPECT_NE(text.find("12:30 PM"), std::string::npos) << name;
      // Where the template puts an en dash directly between two times, the PDF must show them
      // unbroken as one range; other templates may print them apart.
      if (source->find(")]\u2013[FormatTime(") != std::string::npos) {
        EXPECT_NE(text.find("10:45 AM\u201312:30 PM"), std::string::npos) << name << ":\n" << text;
      }
    }
  }
}

TEST_P(ReportPreviewTest, AQueryErrorIsShownAndTheReportStillMade) {
  writeTemplate("Broken query", "variable SQL = SELECT Nothing FROM Bookings\nband summary height=5\n"
                                "  text 0 0 50 5 \"[Count()] rows\"\n");
  // The database's error text is handed on as a message, and the report is drawn over no rows.
  // That differs from a query that succeeds without rows, which makes no PDF.
  const PreviewResult result = run(choice("Broken query"));
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_NE(result.messages[0].find("Nothing"), std::string::npos) << result.messages[0];
  ASSERT_TRUE(result.pdf.has_value());
  EXPECT_NE(reports_testing::pdfText(*result.pdf).find("0 rows"), std::string::npos);
}

TEST_P(ReportPreviewTest, ABrokenTemplateFailsNamingItsLine) {
  writeTemplate("Broken", "band detail height=5\n  text 0 0 10 5 \"[Main.]\"\n");
  try {
    // A template mistake leaves RunReportPreview as an exception and does not turn into a message,
    // so callers need to handle both ways of failing.
    run(choice("Broken"));
    FAIL() << "ran";
  } catch (const TemplateError& error) {
    EXPECT_EQ(error.line(), 2);
    EXPECT_NE(std::string(error.what()).find("Broken.qrt"), std::string::npos);
  }
}

// Runs the TEST_P cases above once per backend; without it they would have no parameter to run
// with.
QUORVAL_ON_ALL_BACKENDS(ReportPreviewTest);

}  // namespace
}  // namespace reports
