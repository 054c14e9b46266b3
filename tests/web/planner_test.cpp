// The planner: rows and cells, lanes, markup, and its item events driven in process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/page.h"
#include "web/planner/planner.h"
#include "web/testing/page_driver.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using util::Date;
using util::DateTime;
using util::Time;
using web::Planner;
using web::PlannerCells;
using web::PlannerItemEvent;
using web::PlannerRows;
using web::PlannerType;
using web::testing::PageDriver;

DateTime at(int hour, int minute, int day = 45000) { return DateTime(Date(day), Time::fromHms(hour, minute)); }

web::PlannerItem makeItem(std::int64_t tag, int column, DateTime start, DateTime end, std::string caption) {
  web::PlannerItem item;
  item.tag = tag;
  item.column = column;
  item.start = start;
  item.end = end;
  item.caption = std::move(caption);
  return item;
}

PlannerRows dayRows(int unit, int startSlot, int endSlot) {
  PlannerRows rows;
  rows.unit = unit;
  rows.displayStart = startSlot;
  rows.displayEnd = endSlot;
  return rows;
}

TEST(PlannerRows, DayCellsFollowTheTimesOfDay) {
  // 30-minute rows from 8:00 (slot 16) to 18:00.
  const PlannerRows rows = dayRows(30, 16, 35);
  struct Case {
    DateTime start, end;
    PlannerCells cells;
  } cases[] = {
      {at(9, 0), at(9, 30), {0, 2, 3}},
      {at(9, 0), at(10, 0), {0, 2, 4}},
      {at(9, 10), at(9, 40), {0, 2, 4}},   // partly covered rows count whole
      {at(8, 0), at(18, 0), {0, 0, 20}},
      {at(6, 0), at(7, 0), {0, 0, 1}},     // before the grid: first row, one row long
      {at(17, 0), at(23, 0), {0, 18, 20}}, // runs off the end: clamped
      {at(9, 0), at(9, 0), {0, 2, 3}},     // empty: still one row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows.cellsOf(c.start, c.end), c.cells) << c.start.iso() << " " << c.end.iso();
  }
}

TEST(PlannerRows, DayPastMidnightCountsOnIntoTheNextDay) {
  // 60-minute rows from 20:00 (slot 20) to 02:00 of the next day (slot 25).
  const PlannerRows rows = dayRows(60, 20, 25);
  EXPECT_EQ(rows.cellsOf(at(23, 0), at(1, 0, 45001)), (PlannerCells{0, 3, 5}));
  EXPECT_EQ(rows.cellsOf(at(0, 0), at(1, 0)), (PlannerCells{0, 4, 5}));  // after midnight
  EXPECT_EQ(rows.cellToDateTime(3), DateTime(Date(0), Time::fromHms(23, 0)));
  EXPECT_EQ(rows.cellToDateTime(4), DateTime(Date(1), Time::fromHms(0, 0)));
  EXPECT_EQ(rows.label(4, true), "00:00");
  EXPECT_EQ(rows.label(4, false), "12:00 AM");
  EXPECT_EQ(rows.label(0, false), "08:00 PM");
}

TEST(PlannerRows, TimeListRowsAreItsEntries) {
  PlannerRows rows;
  rows.type = PlannerType::kTimeList;
  for (int m = 7 * 60 + 15; m <= 10 * 60 + 15; m += 45) rows.timeList.push_back(DateTime(Date(0), Time::fromHms(m / 60, m % 60)));
  // 7:15 8:00 8:45 9:30 10:15
  ASSERT_EQ(rows.count(), 5);
  EXPECT_EQ(rows.cellsOf(at(8, 0), at(9, 30)), (PlannerCells{0, 1, 3}));
  EXPECT_EQ(rows.cellsOf(at(8, 10), at(9, 0)), (PlannerCells{0, 1, 3}));
  EXPECT_EQ(rows.cellToDateTime(2), DateTime(Date(0), Time::fromHms(8, 45)));
  EXPECT_EQ(rows.cellToDateTime(9), DateTime());  // past the end
  EXPECT_EQ(rows.label(0, true), "07:15");
  EXPECT_THROW(rows.cellToDateTime(-1), std::invalid_argument);
}

TEST(PlannerRows, MonthRowsAreDays) {
  PlannerRows rows;
  rows.type = PlannerType::kMonth;
  rows.month = Date::fromYmd(2024, 2, 1);
  EXPECT_EQ(rows.count(), 29);
  EXPECT_EQ(rows.cellsOf(DateTime(Date::fromYmd(2024, 2, 10), Time::fromHms(9, 0)),
                         DateTime(Date::fromYmd(2024, 2, 10), Time::fromHms(10, 0))),
            (PlannerCells{0, 9, 10}));
  EXPECT_EQ(rows.cellToDateTime(9), DateTime(Date::fromYmd(2024, 2, 10), Time()));
  EXPECT_EQ(rows.label(9, true), "10");
}

TEST(PlannerRows, MonthRowsComeFromTheItemsOwnDates) {
  PlannerRows rows;
  rows.type = PlannerType::kMonth;
  rows.month = Date::fromYmd(2026, 3, 1);
  const auto on = [](int day, int hour, int minute = 0) { return DateTime(Date::fromYmd(2026, 3, day), Time::fromHms(hour, minute)); };
  struct Case {
    const char* what;
    DateTime start, end;
    PlannerCells cells;
  } cases[] = {
      {"the 17th", on(17, 9), on(17, 10), {0, 16, 17}},
      {"the 1st", on(1, 9), on(1, 10), {0, 0, 1}},
      {"the last day", on(31, 22), on(31, 23), {0, 30, 31}},
      {"past midnight: two days", on(17, 22), on(18, 2), {0, 16, 18}},
      {"ending at midnight: its own day only", on(17, 22), on(18, 0), {0, 16, 17}},
      {"from the month before: clamped to the 1st", DateTime(Date::fromYmd(2026, 2, 28), Time::fromHms(22, 0)), on(1, 2), {0, 0, 1}},
      // A day of the month read as a day count lies in 1899, far outside the month.
      {"a day number is no date", DateTime(Date(16), Time()), DateTime(Date(17), Time()), {0, 0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows.cellsOf(c.start, c.end), c.cells) << c.what;
    const web::PlannerSpan span = rows.spanOf(c.start, c.end);
    EXPECT_EQ(span.begin, c.cells.begin) << c.what;  // whole days, never parts of a row
    EXPECT_EQ(span.end, c.cells.end) << c.what;
  }
}

TEST(PlannerRows, ItemsAreDrawnAtTheirOwnTimesWithinTheirRows) {
  // 45-minute list rows from 8:00 to 18:00: 8:00 8:45 ... 17:00 17:45 18:00 (the last step is 15 minutes).
  PlannerRows list;
  list.type = PlannerType::kTimeList;
  list.unit = 45;
  for (int m = 8 * 60; m < 18 * 60; m += 45) list.timeList.push_back(DateTime(Date(0), Time::fromHms(m / 60, m % 60)));
  list.timeList.push_back(DateTime(Date(0), Time::fromHms(18, 0)));
  const PlannerRows half = dayRows(30, 16, 35);  // 30-minute rows from 8:00
  struct Case {
    const char* what;
    const PlannerRows& rows;
    DateTime start, end;
    PlannerCells cells;
    double begin, end_;
  } cases[] = {
      {"9:00-9:45 in 45-minute rows", list, at(9, 0), at(9, 45), {0, 1, 3}, 1 + 15.0 / 45, 2 + 15.0 / 45},
      {"on the rows' edges", list, at(8, 45), at(10, 15), {0, 1, 3}, 1, 3},
      {"into the short last step", list, at(17, 45), at(17, 50), {0, 13, 14}, 13, 13 + 5.0 / 15},
      {"up to the day's end", list, at(17, 0), at(18, 0), {0, 12, 14}, 12, 14},
      {"9:10-9:40 in half hours", half, at(9, 10), at(9, 40), {0, 2, 4}, 2 + 1.0 / 3, 3 + 1.0 / 3},
      {"whole half hours", half, at(9, 0), at(10, 0), {0, 2, 4}, 2, 4},
      {"before the grid: its first row", half, at(6, 0), at(7, 0), {0, 0, 1}, 0, 1},
      {"starting before the grid", half, at(7, 30), at(8, 15), {0, 0, 1}, 0, 0.5},
      {"empty: one row", half, at(9, 0), at(9, 0), {0, 2, 3}, 2, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.rows.cellsOf(c.start, c.end), c.cells) << c.what;
    const web::PlannerSpan span = c.rows.spanOf(c.start, c.end);
    EXPECT_NEAR(span.begin, c.begin, 1e-9) << c.what;
    EXPECT_NEAR(span.end, c.end_, 1e-9) << c.what;
  }
}

TEST(PlannerLanes, OverlappingItemsShareTheirClusterOnly) {
  // a and b overlap, c overlaps b only, d stands alone.
  const std::vector<PlannerCells> cells = {{0, 0, 4}, {0, 2, 6}, {0, 4, 8}, {0, 10, 12}};
  const auto lanes = web::layOutLanes(cells);
  ASSERT_EQ(lanes.size(), 4u);
  EXPECT_EQ(lanes[0].lane, 0);
  EXPECT_EQ(lanes[1].lane, 1);
  EXPECT_EQ(lanes[2].lane, 0);  // a has ended: its lane is free again
  EXPECT_EQ(lanes[0].lanes, 2);
  EXPECT_EQ(lanes[2].lanes, 2);
  EXPECT_EQ(lanes[3].lane, 0);
  EXPECT_EQ(lanes[3].lanes, 1);
}

TEST(PlannerColor, WindowsColoursBecomeCss) {
  EXPECT_EQ(web::cssColor(0x0000FF), "#ff0000");
  EXPECT_EQ(web::cssColor(0xFF0000), "#0000ff");
  EXPECT_EQ(web::cssColor(0x80FF00), "#00ff80");
}

// A page with a week planner of three items; its handlers record each event and refuse
// when told to.
class PlannerPage final : public web::Page {
 public:
  explicit PlannerPage(web::Session& session) : Page(session) {
    planner.setType(PlannerType::kDay).setDisplay(30, 16, 35).setPositions(7);
    planner.setHeaderCaptions({{""}, {"Sun - 1"}, {"Mon - 2"}, {"Tue - 3", true}, {"Wed - 4"}, {"Thu - 5"}, {"Fri - 6"}, {"Sat - 7"}});
    planner.setTexts("Do you want to add here an item?", "An item cannot be dropped outside the planner.", "Delete item");
    web::PlannerItem budget = makeItem(11, 1, at(9, 0), at(10, 0), "Budget <b>");
    budget.text = {"Contact: Ann", "Notes: 50%"};
    planner.addItem(budget);
    planner.addItem(makeItem(12, 1, at(9, 30), at(11, 0), "Review"));
    web::PlannerItem fixed = makeItem(13, 4, at(14, 0), at(15, 0), "Fixed");
    fixed.movable = false;
    planner.addItem(fixed);
    const auto record = [this](PlannerItemEvent& e) {
      events.push_back(e);
      e.allow = allow;
    };
    planner.onItemMove(record).onItemSize(record).onItemDelete(record).onItemCreate(record).onItemEdit(record);
  }
  Planner& planner = add<Planner>("Planner1");
  std::vector<PlannerItemEvent> events;
  bool allow = true;
};

struct PlannerFixture : ::testing::Test {
  PageDriver driver;
  PlannerPage& page = driver.show<PlannerPage>();
};

TEST_F(PlannerFixture, MarkupPlacesItemsAndEscapesTexts) {
  const std::string document = driver.load();
  EXPECT_THAT(document, HasSubstr("id=\"Planner1-i0\""));
  EXPECT_THAT(document, HasSubstr("--c:1;--b:2;--e:4;--l:0;--n:2"));
  EXPECT_THAT(document, HasSubstr("data-cap=\"Budget &lt;b&gt;\">Contact: Ann\nNotes: 50%</div>"));
  EXPECT_THAT(document, Not(HasSubstr("Budget <b>")));
  EXPECT_THAT(document, HasSubstr("class=\"q-ph q-today\" data-col=\"2\" title=\"Tue - 3\""));
  EXPECT_THAT(document, HasSubstr("data-add=\"Do you want to add here an item?\""));
  EXPECT_THAT(document, HasSubstr("data-del-hint=\"Delete item\""));
  EXPECT_THAT(document, HasSubstr("q-pi q-fixed"));
  EXPECT_EQ(page.planner.columnCaption(2), "Tue - 3");
  // Items of the planner's usual colours carry none; another colour is the item's own.
  EXPECT_THAT(document, HasSubstr("--item-bg:#ffffff;--item-fg:#000000;"));
  EXPECT_THAT(document, Not(HasSubstr("background-color:")));
  page.planner.setUsualItemColors(0x0000FF, 0xFFFFFF);
  const std::string red = driver.load();
  EXPECT_THAT(red, HasSubstr("--item-bg:#ff0000;--item-fg:#ffffff;"));
  EXPECT_THAT(red, HasSubstr("style=\"--c:1;--b:2;--e:4;--l:0;--n:2;background-color:#ffffff;color:#000000\""));
  page.planner.setSidebarPosition(web::SidebarPosition::kRight);
  EXPECT_EQ(page.planner.columnCaption(2), "Mon - 2");
}

TEST_F(PlannerFixture, MoveCarriesOldAndNewCellsAndSendsOnlyWhatChanged) {
  const auto result = driver.fire("Planner1", "itemmove", {{"item", 1}, {"column", 3}, {"begin", 6}, {"end", 9}});
  ASSERT_EQ(page.events.size(), 1u);
  const PlannerItemEvent& e = page.events[0];
  EXPECT_EQ(e.item, 1);
  EXPECT_EQ(std::tie(e.oldColumn, e.oldBegin, e.oldEnd), std::make_tuple(1, 3, 6));
  EXPECT_EQ(std::tie(e.column, e.begin, e.end), std::make_tuple(3, 6, 9));
  EXPECT_EQ(page.planner.cellsOfItem(1), (PlannerCells{3, 6, 9}));
  EXPECT_EQ(page.planner.item(1).start, at(11, 0));
  EXPECT_EQ(page.planner.item(1).end, at(12, 30));
  // The moved item, and the one it no longer overlaps (its lane widened), nothing else.
  EXPECT_THAT(result.updatedIds, ElementsAre("Planner1-i0", "Planner1-i1"));
  EXPECT_THAT(*result.updateFor("Planner1-i1"), HasSubstr("--c:3;--b:6;--e:9\""));
  EXPECT_THAT(*result.updateFor("Planner1-i0"), Not(HasSubstr("--n:")));
}

TEST_F(PlannerFixture, RefusedMoveOrSizePutsTheItemBack) {
  page.allow = false;
  auto result = driver.fire("Planner1", "itemmove", {{"item", 0}, {"column", 2}, {"begin", 0}, {"end", 2}});
  ASSERT_EQ(page.events.size(), 1u);
  EXPECT_EQ(page.planner.cellsOfItem(0), (PlannerCells{1, 2, 4}));
  EXPECT_THAT(result.updatedIds, ElementsAre("Planner1-i0"));
  EXPECT_THAT(*result.updateFor("Planner1-i0"), HasSubstr("--c:1;--b:2;--e:4;"));

  result = driver.fire("Planner1", "itemsize", {{"item", 0}, {"column", 5}, {"begin", 0}, {"end", 7}});
  ASSERT_EQ(page.events.size(), 2u);
  // A resize keeps the column and the first row whatever the browser says.
  EXPECT_EQ(std::tie(page.events[1].column, page.events[1].begin, page.events[1].end), std::make_tuple(1, 2, 7));
  EXPECT_EQ(page.planner.cellsOfItem(0), (PlannerCells{1, 2, 4}));
  EXPECT_THAT(result.updatedIds, ElementsAre("Planner1-i0"));
}

TEST_F(PlannerFixture, BadOrForbiddenPositionsNeverReachTheHandler) {
  const nlohmann::json bad[] = {
      {{"item", 0}, {"column", 7}, {"begin", 0}, {"end", 2}},   // no such column
      {{"item", 0}, {"column", 1}, {"begin", 19}, {"end", 21}}, // past the last row
      {{"item", 0}, {"column", 1}, {"begin", 3}, {"end", 3}},   // empty
      {{"item", 2}, {"column", 1}, {"begin", 0}, {"end", 2}},   // not movable
  };
  for (const auto& args : bad) {
    const auto result = driver.fire("Planner1", "itemmove", args);
    EXPECT_EQ(result.updatedIds.size(), 1u) << args.dump();  // sent back where it was
  }
  // 2^32 + 1 would be item 1 (or column 1) if it were cut down to an int.
  const long long wrapsToOne = (1LL << 32) + 1;
  for (const auto& args : {nlohmann::json{{"item", 9}, {"column", 1}, {"begin", 0}, {"end", 2}},
                           nlohmann::json{{"column", 1}, {"begin", 0}, {"end", 2}},
                           nlohmann::json{{"item", wrapsToOne}, {"column", 2}, {"begin", 0}, {"end", 2}}}) {
    EXPECT_TRUE(driver.fire("Planner1", "itemmove", args).updatedIds.empty()) << args.dump();
  }
  driver.fire("Planner1", "itemcreate", {{"column", -1}, {"begin", 0}, {"end", 2}});
  driver.fire("Planner1", "itemcreate", {{"column", wrapsToOne}, {"begin", 0}, {"end", 2}});
  driver.fire("Planner1", "itemedit", {{"item", wrapsToOne}});
  driver.fire("Planner1", "itemdelete", {{"item", wrapsToOne}});
  EXPECT_TRUE(page.events.empty());
  driver.set("Planner1", wrapsToOne);
  driver.fire("Planner1", "unknown");
  EXPECT_EQ(page.planner.selectedIndex(), -1);
}

TEST_F(PlannerFixture, CreateReportsTheSelectedCells) {
  driver.fire("Planner1", "itemcreate", {{"column", 5}, {"begin", 4}, {"end", 7}});
  ASSERT_EQ(page.events.size(), 1u);
  EXPECT_EQ(page.events[0].item, -1);
  EXPECT_EQ(std::tie(page.events[0].column, page.events[0].begin, page.events[0].end), std::make_tuple(5, 4, 7));
  EXPECT_EQ(page.planner.cellToDateTime(5, 7).time(), Time::fromHms(11, 30));
  EXPECT_THROW(page.planner.cellToDateTime(-1, 0), std::invalid_argument);
}

TEST_F(PlannerFixture, DeleteRemovesTheItemUnlessRefused) {
  page.allow = false;
  auto result = driver.fire("Planner1", "itemdelete", {{"item", 1}});
  EXPECT_TRUE(page.planner.itemShown(1));
  EXPECT_TRUE(result.updatedIds.empty());

  page.allow = true;
  driver.set("Planner1", 1);
  result = driver.fire("Planner1", "itemdelete", {{"item", 1}});
  EXPECT_FALSE(page.planner.itemShown(1));
  EXPECT_EQ(page.planner.selectedIndex(), -1);
  ASSERT_TRUE(result.updateFor("Planner1-i1"));
  EXPECT_EQ(*result.updateFor("Planner1-i1"), "");   // removed from the page
  EXPECT_TRUE(result.updateFor("Planner1-i0"));      // widened: it overlaps nothing now
  // Indices stay: item 2 is still item 2, and a deleted item takes no more events.
  EXPECT_EQ(page.planner.item(2).tag, 13);
  driver.fire("Planner1", "itemmove", {{"item", 1}, {"column", 2}, {"begin", 0}, {"end", 2}});
  EXPECT_EQ(page.events.size(), 2u);
}

TEST_F(PlannerFixture, SelectionArrivesWithEveryEvent) {
  driver.set("Planner1", 2);
  driver.fire("Planner1", "itemedit", {{"item", 0}});
  EXPECT_EQ(page.planner.selectedIndex(), 0);  // editing selects first
  driver.set("Planner1", 2);
  driver.fire("Planner1", "unknown");
  EXPECT_EQ(page.planner.selectedIndex(), 2);
  driver.set("Planner1", 99);
  driver.fire("Planner1", "unknown");
  EXPECT_EQ(page.planner.selectedIndex(), -1);
}

TEST_F(PlannerFixture, ACrowdedClusterShowsItsFirstLanesAndCountsTheRest) {
  page.planner.setMaxLanes(3);
  for (int i = 0; i < 5; ++i) page.planner.addItem(makeItem(30 + i, 5, at(12, 0), at(13, 0), "Crowd"));
  const std::string document = driver.load();
  // Lanes 0 and 1 are shown in thirds, the three others are counted by "+3" in the last third.
  EXPECT_THAT(document, HasSubstr("id=\"Planner1-i3\" class=\"q-pi\" data-i=\"3\" style=\"--c:5;--b:8;--e:10;--l:0;--n:3\""));
  EXPECT_THAT(document, HasSubstr("class=\"q-pmore\" data-k=\"5-0\""));
  EXPECT_THAT(document, HasSubstr(">+3</div>"));
  // The counted items are sent when their list is opened, into an inert template.
  EXPECT_THAT(document, HasSubstr("<template id=\"Planner1-t5-0\" data-k=\"5-0\"></template>"));
  EXPECT_THAT(document, Not(HasSubstr("Planner1-i5")));
  auto list = driver.fire("Planner1", "crowd", {{"key", "5-0"}});
  EXPECT_THAT(list.updatedIds, ElementsAre("Planner1-t5-0"));
  EXPECT_THAT(*list.updateFor("Planner1-t5-0"), HasSubstr("<div id=\"Planner1-i5\" class=\"q-pi q-over\""));
  EXPECT_THAT(*list.updateFor("Planner1-t5-0"), HasSubstr("id=\"Planner1-i7\""));
  EXPECT_TRUE(driver.fire("Planner1", "crowd", {{"key", "9-9"}}).updatedIds.empty());

  // Deleting a counted item changes the count, which only the whole grid can show.
  auto result = driver.fire("Planner1", "itemdelete", {{"item", 7}});
  EXPECT_THAT(result.updatedIds, ElementsAre("Planner1"));
  EXPECT_THAT(*result.updateFor("Planner1"), HasSubstr(">+2</div>"));
  // Items elsewhere move by themselves again.
  result = driver.fire("Planner1", "itemmove", {{"item", 0}, {"column", 2}, {"begin", 0}, {"end", 2}});
  EXPECT_THAT(result.updatedIds, ElementsAre("Planner1-i0", "Planner1-i1"));
}

TEST_F(PlannerFixture, AnItemBetweenRowEdgesIsDrawnAtItsOwnTimes) {
  page.planner.addItem(makeItem(40, 6, at(9, 10), at(9, 40), "Short"));
  const std::string document = driver.load();
  // Rows 2 and 3 (9:00 to 10:00), a third of the first and two thirds of the last left free.
  EXPECT_THAT(document, HasSubstr("style=\"--c:6;--b:2;--e:4;--bo:0.333;--eo:0.667\""));
  // Items on the rows' edges carry no parts.
  EXPECT_THAT(document, HasSubstr("style=\"--c:4;--b:12;--e:14\""));
  // Once moved, an item takes the times of its cells' edges.
  driver.fire("Planner1", "itemmove", {{"item", 3}, {"column", 6}, {"begin", 6}, {"end", 8}});
  EXPECT_EQ(page.planner.item(3).start, at(11, 0));
  EXPECT_THAT(driver.load(), HasSubstr("style=\"--c:6;--b:6;--e:8\""));
}

TEST_F(PlannerFixture, ACrowdsListIsReachedByKeyboardAndNamed) {
  page.planner.setMaxLanes(2);
  for (int i = 0; i < 3; ++i) page.planner.addItem(makeItem(50 + i, 6, at(12, 0), at(13, 0), "Crowd"));
  const std::string document = driver.load();
  EXPECT_THAT(document, HasSubstr("class=\"q-pmore\" data-k=\"6-0\" role=\"button\" tabindex=\"0\" "
                                  "aria-haspopup=\"listbox\" aria-label=\"2 more items from 12:00 PM\""));
}

TEST_F(PlannerFixture, RebuildingTheItemsSendsTheWholeGrid) {
  page.planner.clearItems();
  page.planner.addItem(makeItem(20, 0, at(8, 0), at(9, 0), "New"));
  const auto result = driver.fire("Planner1", "unknown");
  EXPECT_THAT(result.updatedIds, ElementsAre("Planner1"));
}

TEST_F(PlannerFixture, ItemsThatShareTextsKeepTheirOwn) {
  // Texts that run together alike ("ab" + "c", "a" + "bc") or differ only in their line
  // breaks, then hundreds of repeated captions: each item keeps exactly its own texts, also
  // after the grid was cleared and filled again.
  struct Texts {
    std::string caption;
    std::vector<std::string> lines;
  };
  std::vector<Texts> texts = {{"ab", {"c"}}, {"a", {"bc"}}, {"abc", {}}, {"ab", {"", "c"}},
                              {"ab", {"c", ""}}, {"", {"abc"}}, {"ab", {"c"}}};
  for (int i = 0; i < 1500; ++i) texts.push_back({"Room " + std::to_string(i % 700), {"Series " + std::to_string(i % 3)}});
  for (int fill = 0; fill < 2; ++fill) {
    page.planner.clearItems();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      web::PlannerItem item = makeItem(static_cast<std::int64_t>(i), 1, at(9, 0), at(10, 0), texts[i].caption);
      item.text = texts[i].lines;
      item.movable = i % 2 == 0;
      ASSERT_EQ(page.planner.addItem(item), static_cast<int>(i));
    }
    page.planner.cellsOfItem(0);  // placed: the items are laid out and stored for showing
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const web::PlannerItem item = page.planner.item(static_cast<int>(i));
      EXPECT_EQ(item.caption, texts[i].caption) << i;
      EXPECT_EQ(item.text, texts[i].lines) << i;
      EXPECT_EQ(item.movable, i % 2 == 0) << i;
      EXPECT_EQ(page.planner.itemTag(static_cast<int>(i)), static_cast<std::int64_t>(i));
    }
  }
  const std::string document = driver.load();
  for (const char* shown : {"data-cap=\"ab\">c</div>", "data-cap=\"a\">bc</div>", "data-cap=\"abc\"></div>",
                            "data-cap=\"ab\">\nc</div>", "data-cap=\"ab\">c\n</div>", "data-cap=\"\">abc</div>"}) {
    EXPECT_THAT(document, HasSubstr(shown));
  }
  EXPECT_THROW(page.planner.item(static_cast<int>(texts.size())), std::out_of_range);
}

}  // namespace
