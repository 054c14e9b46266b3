// The view table: every row's dates around known days, its kind of columns and what the
// schedule page and the expansion decide from it.
#include "engine/view_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace engine {
namespace {

// Compares the table returned by viewKinds() with dates and column kinds written out by hand, then
// checks the rules that tie a view's fields together. The loops run over the table itself, so a
// view added there without an entry in the expectations fails the first test. The last test covers
// codes the table doesn't have, for which viewKindOf still returns a usable view.
util::Date ymd(int y, int m, int d) { return util::Date::fromYmd(y, m, d); }

struct Expected {
  std::string_view code;
  // Around Wednesday 16 December 2026, Friday 1 January 2027 and Tuesday 15 February 2028.
  util::Date first[3];
  util::Date last[3];
  bool month;
  bool week;
  bool oneColumnPerResource;
};

// Labels for the failure messages. Their order must match `d` and the arrays in Expected, because
// one index runs through all of them.
constexpr const char* kDays[] = {"2026-12-16", "2027-01-01", "2028-02-15"};

TEST(ViewKind, EveryViewShowsTheDatesAndColumnsOfItsCode) {
  const util::Date d[3] = {ymd(2026, 12, 16), ymd(2027, 1, 1), ymd(2028, 2, 15)};
  const Expected expected[] = {
      {"N", {d[0], d[1], d[2]}, {d[0], d[1], d[2]}, false, false, false},
      {"W", {ymd(2026, 12, 13), ymd(2026, 12, 27), ymd(2028, 2, 13)},
       {ymd(2026, 12, 19), ymd(2027, 1, 2), ymd(2028, 2, 19)}, false, true, false},
      {"K", {ymd(2026, 12, 14), ymd(2026, 12, 28), ymd(2028, 2, 14)},
       {ymd(2026, 12, 18), ymd(2027, 1, 1), ymd(2028, 2, 18)}, false, true, false},
      {"R", {d[0], d[1], d[2]}, {d[0], d[1], d[2]}, false, false, true},
      {"E", {ymd(2026, 12, 13), ymd(2026, 12, 27), ymd(2028, 2, 13)},
       {ymd(2026, 12, 19), ymd(2027, 1, 2), ymd(2028, 2, 19)}, false, true, true},
      {"M", {ymd(2026, 12, 1), ymd(2027, 1, 1), ymd(2028, 2, 1)},
       {ymd(2026, 12, 31), ymd(2027, 1, 31), ymd(2028, 2, 29)}, true, false, false},
      {"O", {ymd(2026, 12, 1), ymd(2027, 1, 1), ymd(2028, 2, 1)},
       {ymd(2026, 12, 31), ymd(2027, 1, 31), ymd(2028, 2, 29)}, true, false, false},
      // The drivers' codes keep whatever dates the search or report set.
      {"A", {d[0], d[1], d[2]}, {d[0], d[1], d[2]}, false, false, false},
      {"S", {d[0], d[1], d[2]}, {d[0], d[1], d[2]}, false, false, false},
  };
  std::set<std::string_view> seen;
  for (const ViewKind& view : viewKinds()) {
    EXPECT_TRUE(seen.insert(view.code).second) << "code listed twice: " << view.code;
    const auto found = std::find_if(std::begin(expected), std::end(expected),
                                    [&](const Expected& e) { return e.code == view.code; });
    // Has to be an ASSERT: `found` is dereferenced below, and the end of the array is no entry.
    ASSERT_NE(found, std::end(expected)) << "no expectation for view " << view.code;
    // Compares addresses, so the lookup must return the table's own entry and not a copy or
    // another entry with equal fields.
    EXPECT_EQ(&viewKindOf(view.code), &view);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(view.firstDate(d[i]), found->first[i]) << view.code << " " << kDays[i];
      EXPECT_EQ(view.lastDate(d[i]), found->last[i]) << view.code << " " << kDays[i];
    }
    EXPECT_EQ(view.isMonthView(), found->month) << view.code;
    EXPECT_EQ(view.isWeekView(), found->week) << view.code;
    // Columns of days run over the dates expanded; a month is one column.
    if (view.columns == ViewColumns::kDays || view.columns == ViewColumns::kResourceDays) {
      EXPECT_TRUE(found->week) << view.code;
    }
    EXPECT_EQ(view.columns == ViewColumns::kMonth, found->month) << view.code;
    EXPECT_EQ(view.columns == ViewColumns::kResources || view.columns == ViewColumns::kResourceDays,
              found->oneColumnPerResource)
        << view.code;
    // Columns per resource need the resources of a list.
    if (found->oneColumnPerResource) {
      EXPECT_NE(view.resources, ViewResourceSet::kChosen) << view.code;
    }
  }
  // Codes are unique and each has an expectation by now, so equal sizes also prove the reverse: no
  // expectation is left without a view.
  EXPECT_EQ(seen.size(), std::size(expected));
}

TEST(ViewKind, OnlyTheMonthOfSeveralResourcesNamesTheResourceInItsItems) {
  // The item text depends on this: "O" gives "Room 1 - Budget - ...", where "M" leaves the
  // resource out.
  for (const ViewKind& view : viewKinds()) EXPECT_EQ(view.itemsNameResource(), view.code == "O") << view.code;
}

TEST(ViewKind, MenuEntriesAndToolButtonsAreThoseOfTheSchedulePagesViews) {
  std::string withMenu, withTool;
  for (const ViewKind& view : viewKinds()) {
    if (!view.menuItem.empty()) withMenu += view.code;
    if (!view.tool.name.empty()) withTool += view.code;
    // Only a view with a menu entry is switched to, so only such views refuse.
    if (view.needsGlanceTable) {
      EXPECT_FALSE(view.menuItem.empty()) << view.code;
    }
  }
  // The codes are joined in table order, so moving a row breaks these checks as well as adding or
  // removing an entry. "N", "A" and "S" have no menu entry.
  EXPECT_EQ(withMenu, "WKREMO");
  EXPECT_EQ(withTool, "WRM");
}

TEST(ViewKind, AnUnknownCodeIsADayOfTheChosenResourceWithoutUnavailablePeriods) {
  // An empty code, an unused letter, two bytes outside ASCII and a lower-case "w". The last shows
  // that case counts: it is not taken for the week view "W".
  for (const char* code : {"", "X", "\xC3\x89", "w"}) {
    const ViewKind& view = viewKindOf(code);
    EXPECT_EQ(view.columns, ViewColumns::kDay) << code;
    EXPECT_EQ(view.resources, ViewResourceSet::kChosen) << code;
    EXPECT_EQ(view.grid, ViewGrid::kTimes) << code;
    EXPECT_FALSE(view.unavailablePeriods) << code;
    EXPECT_TRUE(view.menuItem.empty()) << code;
    EXPECT_EQ(view.firstDate(ymd(2026, 12, 16)), ymd(2026, 12, 16)) << code;
    EXPECT_EQ(view.lastDate(ymd(2026, 12, 16)), ymd(2026, 12, 16)) << code;
  }
}

}  // namespace
}  // namespace engine
