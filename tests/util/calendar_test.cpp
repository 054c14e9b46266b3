// Weekday, month-end and week-of-month arithmetic used by the recurrence rules.
#include "util/calendar.h"

#include <gtest/gtest.h>

namespace util {
namespace {

// Checks the calendar helpers against fixed dates, most of them in 2008, which ymd builds through
// Date::fromYmd. One weekday numbering runs through the tests, from 1 for Sunday to 7 for
// Saturday, whether the helper takes the number or returns it. Each test builds its own values and
// shares no state, so they can run in any order.
Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

TEST(Calendar, WeekdayOnOrBefore) {
  const Date wednesday = ymd(2008, 3, 5);
  // March 5 is weekday 4, so asking for Monday (2) goes back two days.
  EXPECT_EQ(WeekdayOnOrBefore(2, wednesday), ymd(2008, 3, 3));
  EXPECT_EQ(WeekdayOnOrBefore(4, wednesday), wednesday);
  EXPECT_EQ(WeekdayOnOrBefore(5, wednesday), ymd(2008, 2, 28));  // across a leap month end
  // Day 0 is a Saturday (7), so the Sunday before it is six days back, at -6.
  EXPECT_EQ(WeekdayOnOrBefore(1, Date(0)), Date(-6));            // before the origin
}

TEST(Calendar, LastDayOfMonth) {
  EXPECT_EQ(LastDayOfMonth(2008, 2), ymd(2008, 2, 29));
  // A century year is a leap year only when 400 divides it.
  EXPECT_EQ(LastDayOfMonth(1900, 2), ymd(1900, 2, 28));
  EXPECT_EQ(LastDayOfMonth(2008, 12), ymd(2008, 12, 31));
  EXPECT_EQ(LastDayOfMonth(2008, 4), ymd(2008, 4, 30));
}

TEST(Calendar, WeeksOfTheMonth) {
  EXPECT_EQ(WeekOfMonth(ymd(2008, 3, 1)), 1);
  EXPECT_EQ(WeekOfMonth(ymd(2008, 3, 7)), 1);
  EXPECT_EQ(WeekOfMonth(ymd(2008, 3, 8)), 2);
  // Weeks are blocks of seven days from the 1st, whatever the weekday: the 29th to the 31st form
  // week 5.
  EXPECT_EQ(WeekOfMonth(ymd(2008, 3, 31)), 5);
  EXPECT_EQ(LastWeekOfMonth(ymd(2008, 3, 3)), 5);   // last Monday of March 2008 is the 31st
  EXPECT_EQ(LastWeekOfMonth(ymd(2008, 2, 4)), 4);   // last Monday of February 2008 is the 25th
  EXPECT_EQ(LastWeekOfMonth(ymd(2008, 12, 31)), 5);
}

TEST(Calendar, DayNames) {
  EXPECT_EQ(DayName(1), "Sunday");
  EXPECT_EQ(DayName(7), "Saturday");
  EXPECT_EQ(DayName(0), "");
  EXPECT_EQ(DayName(8), "");
  EXPECT_EQ(DayNamePrefix(2, 3), "Mon");
  // 8 and 13 fold back by seven to Sunday and Friday, while 14 gives empty text.
  EXPECT_EQ(DayNamePrefix(8, 3), "Sun");
  EXPECT_EQ(DayNamePrefix(13, 2), "Fr");
  EXPECT_EQ(DayNamePrefix(14, 3), "");
  EXPECT_EQ(DayNamePrefix(0, 3), "");
  EXPECT_EQ(DayNamePrefix(3, 20), "Tuesday");
}

TEST(Calendar, WeekdayFromText) {
  EXPECT_EQ(WeekdayFromText("Sunday"), 1);
  EXPECT_EQ(WeekdayFromText("every Mon and Sun"), 1);  // "Su" is tested first
  EXPECT_EQ(WeekdayFromText("Sat"), 7);
  EXPECT_EQ(WeekdayFromText("monday"), 0);             // case-sensitive
  EXPECT_EQ(WeekdayFromText(""), 0);
}

TEST(Calendar, CompareToMinute) {
  const DateTime base(ymd(2008, 3, 7), Time::fromHms(10, 0));
  EXPECT_EQ(CompareToMinute(base.addMillis(59'000), base), 0);
  // The comparison is not a cut to the whole minute: 10:01:00 still equals 10:00:00, and only a
  // gap above 60 seconds counts.
  EXPECT_EQ(CompareToMinute(base.addMillis(60'000), base), 0);
  EXPECT_EQ(CompareToMinute(base.addMillis(61'000), base), 1);
  EXPECT_EQ(CompareToMinute(base, base.addMillis(61'000)), -1);
}

}  // namespace
}  // namespace util
