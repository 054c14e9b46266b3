// Laying reports out on pages: group breaks and their totals, page breaks with repeated
// headers, page footers, stretching texts and reports without rows.
#include "reports/band_layout.h"

#include <gtest/gtest.h>

#include "reports/dataset.h"
#include "reports/functions.h"
#include "reports/template_parser.h"

namespace reports {
namespace {

// Every 20 characters take one 4 mm line.
class LineCounter final : public TextMeasurer {
 public:
  // Adding 19 before the integer division rounds up: 20 bytes give 39 / 20 = 1 line, 21 give 2,
  // and an empty text gives 19 / 20 = 0 lines and no height. The length is counted in bytes, so
  // non-ASCII letters would count more than once.
  double textHeight(const ReportObject&, const std::string& text) override {
    return 4.0 * static_cast<double>((text.size() + 19) / 20);
  }
};

// A page of 100 mm with 10 mm margins: 80 mm, less the 10 mm page footer, for bands.
constexpr const char* kTemplate = R"(
page A4
margins 10 10 10 10
band title height=10
  text T 0 0 50 5 "title [Count()]"
band pageheader height=5
  text PH 0 0 50 5 "rows [Main.Name]"
band groupheader G by=[Main.Resource] height=6 repeat
  text GH 0 0 50 5 "[Main.Resource] [Count()]"
band detail height=10
  text D 0 0 50 5 "[Main.Name] [Line]"
band groupfooter height=6
  text GF 0 0 50 5 "[Main.Resource] total [Sum(Main.Hours)]"
band summary height=6
  text S 0 0 50 5 "all [Sum(Main.Hours)]"
band pagefooter height=10
  text PF 0 0 50 5 "page [Page] of [TotalPages]: [Count()] rows"
)";

// Runs a report in two steps: layOut() places the bands, then texts() works out what the placed
// bands say. texts() starts from the base_ that layOut() fills, so the order matters, and the
// dataset given to layOut() has to outlive both calls because its address is kept.
class BandLayoutTest : public ::testing::Test {
 protected:
  BandLayoutTest() : functions_(util::LocaleSettings::englishUnitedStates(), "$") {
    layout_ = parseTemplate(kTemplate, "T.qrt");
    // Shortens the page so that a handful of rows is enough to force a page break. A test that
    // assigns layout_ again loses this height and gets whatever its own template yields.
    layout_.page.height = 100;
  }

  std::vector<PageLayout> layOut(const Dataset& main) {
    main_ = &main;
    base_.main = main_;
    base_.sub = &sub_;
    base_.variables = &variables_;
    base_.functions = &functions_;
    return layOutReport(layout_, base_, measurer_);
  }

  // Each page as "<band first text>" lines worked out as they would be drawn.
  std::vector<std::vector<std::string>> texts(const std::vector<PageLayout>& pages) {
    std::vector<std::vector<std::string>> result;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      result.emplace_back();
      for (const PlacedBand& placed : pages[p].bands) {
        // Starts from a fresh copy for each band, so the row, scope or line of one band cannot
        // leak into the next.
        EvalState state = base_;
        state.row = placed.row;
        state.scope = placed.scope;
        state.line = placed.line;
        // Pages are indexed from 0 here but numbered from 1 in the report. The page total is known
        // just because layout has finished before any text is worked out.
        state.page = static_cast<int>(p + 1);
        state.totalPages = static_cast<int>(pages.size());
        // Evaluates the first object alone, so each band in these templates needs at least one
        // object, and further ones would go unchecked.
        result.back().push_back(objectText(placed.band->objects.front(), state));
      }
    }
    return result;
  }

  static Dataset rows(const std::vector<std::pair<std::string, std::string>>& resourceAndName) {
    std::vector<std::vector<db::Value>> values;
    // Hours is 2 in each row, so an expected sum is twice the number of rows in its scope: two
    // rows of group A total 4.
    for (const auto& [resource, name] : resourceAndName) values.push_back({resource, name, 2});
    return Dataset({"Resource", "Name", "Hours"}, std::move(values));
  }

  ReportTemplate layout_;
  const Dataset* main_ = nullptr;
  Dataset sub_;
  VariableMap variables_;
  FunctionLibrary functions_;
  EvalState base_;
  LineCounter measurer_;
};

// Shows which scope each band gets: the title counts the whole report (3), a group header its own
// group (A 2, B 1), and the page footer the rows on its page. Line starts again at 1 in group B.
TEST_F(BandLayoutTest, GroupsBreakWhereTheirValueChangesWithTotalsPerGroup) {
  const Dataset main = rows({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
  const auto pages = layOut(main);
  // Page 1: title 10, header 5, group A 6, two rows 20, footer 6, group B 6, one row 10 and
  // its footer 6 fill 69 of the 70 mm above the page footer; the summary goes to page 2.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(texts(pages)[0],
            (std::vector<std::string>{"title 3", "rows a1", "A 2", "a1 1", "a2 2", "A total 4", "B 1", "b1 1",
                                      "B total 2", "page 1 of 2: 3 rows"}));
  // The summary needs 6 mm and just 1 mm is left, so it moves to a page without detail rows. The
  // header there still reads the last row, b1, while the footer counts 0 rows.
  EXPECT_EQ(texts(pages)[1], (std::vector<std::string>{"rows b1", "all 6", "page 2 of 2: 0 rows"}));
  // Bands follow each other down the page; the page footer sits at the bottom.
  EXPECT_DOUBLE_EQ(pages[0].bands[0].y, 10);
  // 10 mm top margin, 10 mm title and 5 mm page header put the first group header at 25.
  EXPECT_DOUBLE_EQ(pages[0].bands[2].y, 25);
  // 100 mm page less the 10 mm bottom margin and the 10 mm footer is 80, however full the page is.
  EXPECT_DOUBLE_EQ(pages[0].bands.back().y, 80);
}

// Title 10, header 5, group header 6 and four rows 40 make 61 mm; a fifth row would need 71 of the
// 70 available. On page 2 the repeated header still counts the whole group, 7, and Line goes on at
// 5, so a page break does not restart the group.
TEST_F(BandLayoutTest, ALongGroupRepeatsItsHeaderOnEachPage) {
  const Dataset main = rows({{"A", "1"}, {"A", "2"}, {"A", "3"}, {"A", "4"}, {"A", "5"}, {"A", "6"}, {"A", "7"}});
  const auto pages = layOut(main);
  const auto pageTexts = texts(pages);
  ASSERT_EQ(pageTexts.size(), 2u);
  EXPECT_EQ(pageTexts[0], (std::vector<std::string>{"title 7", "rows 1", "A 7", "1 1", "2 2", "3 3", "4 4",
                                                   "page 1 of 2: 4 rows"}));
  EXPECT_EQ(pageTexts[1], (std::vector<std::string>{"rows 5", "A 7", "5 5", "6 6", "7 7", "A total 14", "all 14",
                                                   "page 2 of 2: 3 rows"}));
}

// Footers close from the inside out and headers open from the outside in. A footer reads the last
// row of the group it closes, so it says "end A 2" although the next row is already B. The newpage
// group does not leave a blank page before the first A.
TEST_F(BandLayoutTest, AnOuterBreakClosesInnerGroupsAndNewPageGroupsStartAPage) {
  layout_ = parseTemplate(R"(
band groupheader Outer by=[Main.Resource] height=5 newpage
  text 0 0 10 5 "[Main.Resource]"
band groupheader Inner by=[Main.Name] height=5
  text 0 0 10 5 "  [Main.Name]"
band detail height=5
  text 0 0 10 5 "    [Line]"
band groupfooter for=Inner height=5
  text 0 0 10 5 "  end [Main.Name] [Count()]"
band groupfooter for=Outer height=5
  text 0 0 10 5 "end [Main.Resource] [Count()]"
)",
                          "T.qrt");
  // The inner value stays "x" across the resource change: the outer break still closes it.
  const Dataset main = rows({{"A", "x"}, {"A", "x"}, {"B", "x"}, {"B", "y"}});
  const auto pageTexts = texts(layOut(main));
  ASSERT_EQ(pageTexts.size(), 2u);
  EXPECT_EQ(pageTexts[0], (std::vector<std::string>{"A", "  x", "    1", "    2", "  end x 2", "end A 2"}));
  EXPECT_EQ(pageTexts[1],
            (std::vector<std::string>{"B", "  x", "    1", "  end x 1", "  y", "    1", "  end y 1", "end B 2"}));
}

TEST_F(BandLayoutTest, StretchingTextsGrowTheirBand) {
  layout_ = parseTemplate(R"(
band detail height=5
  text 0 1 50 4 stretch padding=0 "[Main.Name]"
)",
                          "T.qrt");
  // With 4 mm a line, 50 characters take 12 mm, and the text starts 1 mm down, which makes 13. A
  // short text needs 1 + 4 = 5 mm, exactly the declared height, so those bands stay as they are.
  const Dataset main = rows({{"A", "short"}, {"A", std::string(50, 'x')}, {"A", "short"}});
  const auto pages = layOut(main);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].bands.size(), 3u);
  EXPECT_DOUBLE_EQ(pages[0].bands[0].height, 5);
  EXPECT_DOUBLE_EQ(pages[0].bands[1].height, 13);  // three 4 mm lines below y 1
  // The following band has to start below the stretched height; using the template's 5 mm would
  // make the two overlap.
  EXPECT_DOUBLE_EQ(pages[0].bands[2].y, pages[0].bands[1].y + 13);
}

// No group opens without a row, so neither group band appears. Main.Name is empty rather than an
// error, which leaves the trailing space in "rows ", and the sum over no rows prints 0.
TEST_F(BandLayoutTest, WithoutRowsTitleHeadersAndSummaryStillPrint) {
  const Dataset main({"Resource", "Name", "Hours"}, {});
  const auto pageTexts = texts(layOut(main));
  ASSERT_EQ(pageTexts.size(), 1u);
  EXPECT_EQ(pageTexts[0], (std::vector<std::string>{"title 0", "rows ", "all 0", "page 1 of 1: 0 rows"}));
}

TEST_F(BandLayoutTest, HiddenBandsTakeNoRoom) {
  layout_ = parseTemplate(R"(
band detail height=5 visible=[Main.Name <> 'skip']
  text 0 0 10 5 "[Main.Name]"
)",
                          "T.qrt");
  const Dataset main = rows({{"A", "one"}, {"A", "skip"}, {"A", "two"}});
  const auto pages = layOut(main);
  EXPECT_EQ(texts(pages)[0], (std::vector<std::string>{"one", "two"}));
  // The band after the hidden one follows directly: 5 mm below the first, not 10.
  EXPECT_DOUBLE_EQ(pages[0].bands[1].y, pages[0].bands[0].y + 5);
}

}  // namespace
}  // namespace reports
