// The schedule page's arithmetic: rows for the scheduler day, item slots, captions, the
// text colour rule, date steps and the date of a week column.
#include <gtest/gtest.h>

#include "config/config.h"
#include "engine/view_kind.h"
#include "pages/schedule/schedule_view.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace pages {
namespace {

util::Date ymd(int y, int m, int d) { return util::Date::fromYmd(y, m, d); }
util::Time hm(int h, int m) { return util::Time::fromHms(h, m); }

class ScheduleView : public ::testing::Test {
 protected:
  testing_support::TempDir home_;
  util::FixedClock clock_{util::DateTime(ymd(2026, 1, 31), hm(9, 0))};
  config::TConfig config_{home_.path(), clock_};
};

TEST_F(ScheduleView, EvenSlotsGiveADayGridAndOddOnesATimeList) {
  config_.Interval = 30;
  config_.StartTime = hm(8, 0);
  config_.EndTime = hm(18, 0);
  PlannerLayout day = PlannerLayoutFor(config_, "N");
  EXPECT_EQ(day.rows.type, web::PlannerType::kDay);
  EXPECT_EQ(day.rows.displayStart, 16);
  EXPECT_EQ(day.rows.displayEnd, 35);

  // A day past midnight adds a day's slots to the end.
  config_.StartTime = hm(18, 0);
  config_.EndTime = hm(2, 0);
  EXPECT_EQ(PlannerLayoutFor(config_, "W").rows.displayEnd, 4 + 48 - 1);

  struct Case {
    int interval;
    util::Time start;
  } lists[] = {{45, hm(8, 0)}, {30, hm(7, 15)}};
  for (const Case& c : lists) {
    config_.Interval = c.interval;
    config_.StartTime = c.start;
    config_.EndTime = hm(10, 0);
    PlannerLayout list = PlannerLayoutFor(config_, "N");
    EXPECT_EQ(list.rows.type, web::PlannerType::kTimeList) << c.interval;
    EXPECT_EQ(list.sidebarWidth, 60);
    EXPECT_EQ(list.rows.timeList.front().time(), c.start);
  }
  // 7:15 to 10:00 by 30: 7:15 ... 9:45, and the day's end, 10:00: both ends are listed.
  const PlannerLayout quarterPast = PlannerLayoutFor(config_, "N");
  ASSERT_EQ(quarterPast.rows.timeList.size(), 7u);
  EXPECT_EQ(quarterPast.rows.timeList[5].time(), hm(9, 45));
  EXPECT_EQ(quarterPast.rows.timeList[6].time(), hm(10, 0));
  EXPECT_EQ(quarterPast.rows.unit, 30);
  EXPECT_EQ(PlannerLayoutFor(config_, "M").rows.type, web::PlannerType::kMonth);

  // Past midnight, every entry after it carries one extra day.
  config_.Interval = 45;
  config_.StartTime = hm(22, 0);
  config_.EndTime = hm(1, 0);
  PlannerLayout late = PlannerLayoutFor(config_, "N");
  ASSERT_EQ(late.rows.timeList.size(), 5u);
  EXPECT_EQ(late.rows.timeList[2], util::DateTime(util::Date(0), hm(23, 30)));
  EXPECT_EQ(late.rows.timeList[3], util::DateTime(util::Date(1), hm(0, 15)));
}

TEST_F(ScheduleView, ItemSlotsDecideWhetherTheBodyKeepsItsLines) {
  config_.Interval = 30;
  config_.StartTime = hm(8, 0);
  ItemSlots half = ItemSlotsFor(config_, hm(9, 0), hm(9, 30));
  EXPECT_EQ(half.start, 3);
  EXPECT_EQ(half.end, 3);
  ItemSlots hour = ItemSlotsFor(config_, hm(9, 0), hm(10, 0));
  EXPECT_NE(hour.start, hour.end);
  // A time before the day's start belongs to the next day.
  config_.StartTime = hm(22, 0);
  EXPECT_EQ(ItemSlotsFor(config_, hm(1, 0), hm(2, 0)).start, 7);
}

TEST_F(ScheduleView, CaptionsAndTextColours) {
  EXPECT_EQ(DayCaption(ymd(2026, 7, 13)), "Mon - 13");
  EXPECT_EQ(MonthCaption(ymd(2026, 7, 13)), "Mon - 7");
  struct Case {
    int red, green, blue;
    std::int32_t text;
  } cases[] = {{0, 0, 255, 0xFFFFFF},   {255, 0, 0, 0},          {128, 128, 255, 0xFFFFFF},
               {129, 128, 0, 0},        {255, 255, 127, 0xFFFFFF}, {255, 254, 0, 0xFFFFFF},
               {255, 255, 255, 0},      {200, 100, 100, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontColorFor(c.red | c.green << 8 | c.blue << 16), c.text) << c.red << "," << c.green << "," << c.blue;
  }
}

TEST_F(ScheduleView, DateStepsFollowTheView) {
  EXPECT_EQ(stepDate("M", ymd(2026, 1, 31), true), ymd(2026, 2, 28));
  EXPECT_EQ(stepDate("O", ymd(2026, 3, 31), false), ymd(2026, 2, 28));
  EXPECT_EQ(stepDate("M", ymd(2026, 12, 15), true), ymd(2027, 1, 15));
  EXPECT_EQ(stepDate("W", ymd(2026, 1, 31), true), ymd(2026, 2, 7));
  EXPECT_EQ(stepDate("E", ymd(2026, 1, 31), false), ymd(2026, 1, 24));
  EXPECT_EQ(stepDate("R", ymd(2026, 1, 31), true), ymd(2026, 2, 1));
  EXPECT_EQ(stepDate("N", ymd(2026, 1, 1), false), ymd(2025, 12, 31));
  // The month views stop at the calendar's ends instead of failing.
  EXPECT_EQ(stepDate("M", ymd(9999, 12, 15), true), ymd(9999, 12, 15));
  EXPECT_EQ(stepDate("O", ymd(1, 1, 15), false), ymd(1, 1, 15));
  EXPECT_EQ(stepDate("M", ymd(9999, 12, 15), false), ymd(9999, 11, 15));
  EXPECT_EQ(engine::viewKindOf("K").firstDate(ymd(2026, 12, 16)), ymd(2026, 12, 14));
  EXPECT_EQ(engine::viewKindOf("W").lastDate(ymd(2026, 12, 16)), ymd(2026, 12, 19));
}

TEST_F(ScheduleView, WeekColumnDatesCrossMonthEnds) {
  // The week of Wednesday 30 December 2026 runs to Saturday 2 January 2027.
  EXPECT_EQ(DateFromColumnCaption("Fri - 1", ymd(2026, 12, 30)), ymd(2027, 1, 1));
  // The week of Friday 1 January holds Sunday 27 December.
  EXPECT_EQ(DateFromColumnCaption("Sun - 27", ymd(2027, 1, 1)), ymd(2026, 12, 27));
  EXPECT_EQ(DateFromColumnCaption("Thu - 17", ymd(2026, 12, 16)), ymd(2026, 12, 17));
  EXPECT_EQ(DateFromColumnCaption("Resource", ymd(2026, 12, 16)), ymd(2026, 12, 16));
  // A day the neighbouring month lacks, and a month past the calendar's end, keep the date.
  EXPECT_EQ(DateFromColumnCaption("Sun - 30", ymd(2026, 3, 2)), ymd(2026, 3, 2));
  EXPECT_EQ(DateFromColumnCaption("Sat - 1", ymd(9999, 12, 28)), ymd(9999, 12, 28));
}

}  // namespace
}  // namespace pages
