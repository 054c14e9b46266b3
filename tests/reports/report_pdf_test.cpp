// Reports drawn to PDF: the text a reader extracts (UTF-8, page numbers, repeated headers,
// group totals), variables and object settings given by the page.
#include "reports/report.h"

#include <gtest/gtest.h>

#include <thread>

#include "reports/dataset.h"
#include "reports/functions.h"
#include "reports/template_error.h"
#include "reports/template_parser.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"

namespace reports {
namespace {

using reports_testing::pdfPages;
using reports_testing::pdfText;

// A5 is 148 mm wide, which leaves 128 between the two side margins of 10; the lines, boxes and
// right-aligned texts below end at that 128. The group footer and the summary hold the same Sum
// expression: the band it stands in decides which rows it adds up.
constexpr const char* kTemplate = R"(report "Bookings"
page A5
margins 10 10 10 10
variable varLabHeading = no heading given
band title height=10
  text 0 0 128 8 size=12 bold "[varLabHeading]"
band pageheader height=6
  text 0 0 40 5 bold "Date"
  text 42 0 60 5 bold "Topic"
  line 0 5.5 128 5.5
band groupheader GroupHeader1 by=[Main.Resource] height=7 repeat
  box 0 1 128 6 fill=lightgray
  text txtResource 1 1 100 5 bold "Resource: [Main.Resource]"
band detail height=5
  box 0 0.5 3 3 fill=[Main.Color]
  text 4 0 38 5 "[FormatDate(Main.MeetingDate)]"
  text 42 0 60 5 "[Main.Description]"
  text 104 0 24 5 align=right "[FormatCurr(Main.Cost)]"
band groupfooter height=7
  text 42 0 86 5 align=right "[Count()] bookings, [FormatCurr(Sum(Main.Cost))]"
band summary height=8
  text 42 1 86 5 align=right bold "Total [FormatCurr(Sum(Main.Cost))]"
band pagefooter height=6
  text 0 0 128 5 align=right "Page [Page] of [TotalPages]"
)";

// The rows come in two blocks, one resource after the other, so grouping by Main.Resource gives
// two groups while grouping by date breaks up both blocks.
Dataset bookings(int perResource) {
  std::vector<std::vector<db::Value>> rows;
  for (const char* resource : {"Salle Étoile", "Room 2"}) {
    for (int i = 0; i < perResource; ++i) {
      // The remainder keeps the day between 1 and 28: i = 27 gives 28 May and i = 28 starts again
      // at 1 May. The values must stand in the order of the column names given to the Dataset
      // below.
      rows.push_back({resource, util::Date::fromYmd(2024, 5, 1 + i % 28), "Réunion n° " + std::to_string(i),
                      12.5, static_cast<long long>(0x0000FF)});
    }
  }
  return Dataset({"Resource", "MeetingDate", "Description", "Cost", "Color"}, std::move(rows));
}

class ReportPdfTest : public ::testing::Test {
 protected:
  // The expected texts depend on these settings: 5/1/2024 for 1 May, and $1,000.00 with its comma
  // and dollar sign.
  ReportPdfTest() : functions_(util::LocaleSettings::englishUnitedStates(), "$") {}
  testing_support::TempDir dir_;
  FunctionLibrary functions_;
  // Passed as the second data set of a report; it stays without rows, as the templates here read
  // Main alone.
  Dataset sub_;
};

TEST_F(ReportPdfTest, TextIsExtractableWithHeadersTotalsAndPageNumbers) {
  Report report(parseTemplate(kTemplate, "Bookings.qrt"));
  // Replaces the default "no heading given" that the template declares for this variable.
  report.setVariable("varLabHeading", db::Value("Bookings for all resources — Zürich"));
  const auto file = dir_ / "PLW1.pdf";
  // About 30 rows fit on an A5 page: 40 rows per resource need three pages.
  const int pages = report.exportPdf(bookings(40), sub_, functions_, file);
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(pdfPages(file), 3);
  const std::string text = pdfText(file);
  EXPECT_NE(text.find("Bookings for all resources — Zürich"), std::string::npos) << text;
  EXPECT_NE(text.find("Resource: Salle Étoile"), std::string::npos);
  // The descriptions count from 0, so number 39 belongs to the last of the 40 rows.
  EXPECT_NE(text.find("Réunion n° 39"), std::string::npos);
  EXPECT_NE(text.find("5/1/2024"), std::string::npos);
  // 40 rows at 12.50 make 500.00 for a group; the summary then adds both groups to 1,000.00.
  EXPECT_NE(text.find("40 bookings, $500.00"), std::string::npos);
  EXPECT_NE(text.find("Total $1,000.00"), std::string::npos);
  for (const char* page : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}) {
    EXPECT_NE(text.find(page), std::string::npos) << page;
  }
  // Every page starts with the column titles; a group going on over a page break shows its
  // header again.
  std::size_t pageStart = 0;
  for (int p = 0; p < 3; ++p) {
    // A form feed closes a page in pdftotext's output, so the text from pageStart up to it is one
    // page, and the next page begins one character later.
    const std::size_t pageEnd = text.find('\f', pageStart);
    const std::string page = text.substr(pageStart, pageEnd - pageStart);
    EXPECT_NE(page.find("Date"), std::string::npos) << "page " << p + 1;
    EXPECT_NE(page.find("Resource: "), std::string::npos) << "page " << p + 1;
    pageStart = pageEnd + 1;
  }
}

TEST_F(ReportPdfTest, ThePageHidesObjectsAndRegroups) {
  Report report(parseTemplate(kTemplate, "Bookings.qrt"));
  EXPECT_TRUE(report.setObjectVisible("txtResource", false));
  // An unknown object name is answered with false, not with an exception; an unknown group name
  // below behaves the same way.
  EXPECT_FALSE(report.setObjectVisible("lblResource", false));
  EXPECT_TRUE(report.setGroupCondition("GroupHeader1", "Main.MeetingDate"));
  EXPECT_FALSE(report.setGroupCondition("Nothing", "Main.MeetingDate"));
  // The group exists but the expression lacks its column name, so this throws. The date condition
  // set before it stays in force, as the four groups counted below show.
  EXPECT_THROW(report.setGroupCondition("GroupHeader1", "Main."), TemplateError);
  const auto file = dir_ / "regrouped.pdf";
  report.exportPdf(bookings(2), sub_, functions_, file);
  const std::string text = pdfText(file);
  EXPECT_EQ(text.find("Resource:"), std::string::npos);
  // This report was given no heading, so the template's default is printed.
  EXPECT_NE(text.find("no heading given"), std::string::npos);
  // Grouped by date over rows in resource order (1, 2, 1, 2 May): four groups of one.
  std::size_t groups = 0;
  // Had the report still grouped by resource, the footers would read "2 bookings, $25.00" and this
  // search would find nothing.
  for (std::size_t at = text.find("1 bookings, $12.50"); at != std::string::npos;
       at = text.find("1 bookings, $12.50", at + 1)) {
    ++groups;
  }
  EXPECT_EQ(groups, 4u);
}

TEST_F(ReportPdfTest, SessionsDrawReportsAtTheSameTime) {
  // Each request thread draws with fonts of its own; two at once give two whole reports.
  const Dataset rows = bookings(40);
  std::vector<std::thread> threads;
  // Each thread writes its own element and its own file, so no lock is needed; the elements are
  // read after both joins.
  int pages[2] = {0, 0};
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. The rest
    // is shared by reference and must outlive the threads, which the joins below ensure. The
    // Report is built inside the thread and not shared.
    threads.emplace_back([&, t] {
      Report report(parseTemplate(kTemplate, "Bookings.qrt"));
      pages[t] = report.exportPdf(rows, sub_, functions_, dir_ / ("thread" + std::to_string(t) + ".pdf"));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(pages[t], 3);
    EXPECT_NE(pdfText(dir_ / ("thread" + std::to_string(t) + ".pdf")).find("Total $1,000.00"), std::string::npos);
  }
}

TEST_F(ReportPdfTest, VariablesReadAsTextOrWholeNumbers) {
  Report report(parseTemplate("variable Schedule = 1\nvariable Attendee = x\nvariable SQL =\n  | SELECT *\n"
                              "  |   FROM bookingtmp\n",
                              "V.qrt"));
  // Variable names are matched without regard to case. Text that is no number and a name that was
  // not declared both read as 0, so variableInteger cannot tell these cases from a real 0;
  // variable() can, by returning an empty optional.
  EXPECT_EQ(report.variableInteger("schedule"), 1);
  EXPECT_EQ(report.variableInteger("Attendee"), 0);
  EXPECT_EQ(report.variableInteger("varExecSQL"), 0);
  // The indentation after the "|" of a continuation line is dropped, and one blank joins the two
  // lines.
  EXPECT_EQ(report.variableText("SQL"), "SELECT * FROM bookingtmp");
  EXPECT_FALSE(report.variable("varExecSQL").has_value());
  // A variable the template does not declare can still be set, and a boolean reads back as the
  // word "True".
  report.setVariable("HideResource", db::Value(true));
  EXPECT_EQ(report.variableText("hideresource"), "True");
}

TEST_F(ReportPdfTest, AnExpressionThatFailsNamesItsLine) {
  // Parsing accepts Main.Room, since the columns are known only once there is data. The error
  // therefore comes from exportPdf, still with the template line the expression was read from.
  Report report(parseTemplate("band detail height=5\n  text 0 0 10 5 \"[Main.Room]\"\n", "Broken.qrt"));
  try {
    report.exportPdf(bookings(1), sub_, functions_, dir_ / "broken.pdf");
    FAIL() << "drawn";
  } catch (const TemplateError& error) {
    EXPECT_STREQ(error.what(), "Broken.qrt, line 2: the Main data has no column Room");
  }
}

}  // namespace
}  // namespace reports
