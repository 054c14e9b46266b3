// Day numbers, calendar conversion and exact date-time arithmetic.
#include "util/date.h"

#include <gtest/gtest.h>

namespace util {
namespace {

// Checks Date, Time and DateTime: day numbers, weekdays, ISO text, month steps, millisecond
// arithmetic and the day-fraction form. Day 0 is 1899-12-30, and the expected day numbers and
// fractions count from there. The larger sets of cases are tables run through one loop, where each
// failure names its row. Text and numbers are converted in both directions where a value must
// survive the round trip.
struct DayCase {
  int year, month, day;
  std::int32_t dayNumber;
  int weekday;
};

TEST(Date, DayNumbersAndWeekdays) {
  const DayCase cases[] = {
      {1899, 12, 30, 0, 7},      // the origin, a Saturday
      {1899, 12, 31, 1, 1},      // Sunday
      {1899, 12, 29, -1, 6},
      {1900, 1, 1, 2, 2},
      {1900, 2, 28, 60, 4},
      {1900, 3, 1, 61, 5},       // 1900 is not a leap year
      {1970, 1, 1, 25569, 5},
      {2000, 2, 29, 36585, 3},   // 2000 is
      {2008, 3, 7, 39514, 6},
      {2015, 1, 1, 42005, 5},
      {9999, 12, 31, 2958465, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
    const Date d = Date::fromYmd(c.year, c.month, c.day);
    EXPECT_EQ(d.dayNumber(), c.dayNumber);
    EXPECT_EQ(d.weekday(), c.weekday);
    // Reading the parts back checks the conversion from day number to calendar date as well,
    // negative numbers included.
    EXPECT_EQ(d.ymd(), (YearMonthDay{c.year, c.month, c.day}));
  }
}

TEST(Date, RejectsDaysThatDoNotExist) {
  EXPECT_FALSE(Date::tryFromYmd(1900, 2, 29));
  EXPECT_FALSE(Date::tryFromYmd(2009, 2, 29));
  EXPECT_FALSE(Date::tryFromYmd(2008, 4, 31));
  EXPECT_FALSE(Date::tryFromYmd(2008, 13, 1));
  EXPECT_FALSE(Date::tryFromYmd(2008, 0, 1));
  // Year 0 is refused, so the calendar starts with year 1.
  EXPECT_FALSE(Date::tryFromYmd(0, 1, 1));
  EXPECT_TRUE(Date::tryFromYmd(2008, 2, 29));
  // The same kind of bad day gives an empty optional from tryFromYmd but an exception from
  // fromYmd.
  EXPECT_THROW(Date::fromYmd(2009, 2, 29), std::invalid_argument);
}

TEST(Date, IsoRoundTripAndBadText) {
  EXPECT_EQ(Date::parseIso("2008-03-07"), Date(39514));
  EXPECT_EQ(Date(39514).iso(), "2008-03-07");
  // The form is fixed at two-digit months and days with dashes. "20080307xx" has the right length
  // but no dashes, and "2008-02-30" has the right form but names no real day.
  for (const char* bad : {"", "2008-3-7", "2008/03/07", "2008-02-30", "20080307xx", "2008-03-0a"}) {
    EXPECT_FALSE(Date::parseIso(bad)) << bad;
  }
}

TEST(Date, AddMonthsKeepsTheDayOrTakesTheMonthsLast) {
  struct Case {
    const char* from;
    int months;
    const char* expected;  // empty: outside the calendar
  };
  const Case cases[] = {
      {"2025-01-31", 1, "2025-02-28"},   // a short February takes its last day
      {"2024-01-31", 1, "2024-02-29"},   // a leap February too
      {"2024-01-31", 3, "2024-04-30"},
      {"2024-02-29", 12, "2025-02-28"},  // no 29th next year
      {"2024-02-29", 48, "2028-02-29"},
      {"2024-02-29", 1, "2024-03-29"},
      {"2025-03-31", -1, "2025-02-28"},
      {"2024-03-31", -1, "2024-02-29"},
      {"2025-01-15", -1, "2024-12-15"},  // back across the year
      {"2025-01-15", -13, "2023-12-15"},
      {"2025-12-15", 1, "2026-01-15"},
      {"2025-05-20", 0, "2025-05-20"},
      {"9999-11-30", 1, "9999-12-30"},   // the calendar's last month
      {"9999-10-31", 2, "9999-12-31"},
      {"9999-12-01", 1, ""},
      {"9999-12-31", 1, ""},
      {"0001-02-28", -1, "0001-01-28"},  // its first month
      {"0001-01-31", -1, ""},
      {"2025-06-15", 2'000'000'000, ""},  // counts that would overflow 32 bits
      {"2025-06-15", -2'000'000'000, ""},
  };
  for (const Case& c : cases) {
    // The parse result is dereferenced unchecked, so each start date in the table must be valid
    // ISO text.
    const std::optional<Date> moved = Date::parseIso(c.from)->addMonths(c.months);
    // A move outside the calendar is turned into empty text, so both outcomes compare with one
    // column.
    EXPECT_EQ(moved ? moved->iso() : "", c.expected) << c.from << " + " << c.months;
  }
}

TEST(Time, HmsParsingAndRange) {
  EXPECT_EQ(Time::parseIso("07:30"), Time::fromHms(7, 30));
  EXPECT_EQ(Time::parseIso("23:59:59")->iso(), "23:59:59");
  EXPECT_FALSE(Time::parseIso("24:00"));
  EXPECT_FALSE(Time::parseIso("7:30"));
  // A Time counts milliseconds from midnight, so a full day is the first value past its range.
  EXPECT_THROW(Time(static_cast<std::int32_t>(kMillisPerDay)), std::invalid_argument);
}

TEST(DateTime, ExactArithmeticAcrossMidnightAndOrigin) {
  const DateTime late(Date::fromYmd(2008, 12, 31), Time::fromHms(23, 45));
  EXPECT_EQ(late.addMinutes(30).iso(), "2009-01-01 00:15:00");
  const DateTime origin(Date(0), Time());
  // One millisecond before the origin is 23:59:59.999 on day -1; iso() leaves the milliseconds
  // out.
  EXPECT_EQ(origin.addMillis(-1).iso(), "1899-12-29 23:59:59");
  EXPECT_LT(origin.addMillis(-1), origin);
}

TEST(DateTime, DayFractionForm) {
  // 0.3125 of a day is 7.5 hours, hence 07:30.
  EXPECT_EQ(DateTime::fromDayFraction(39514.3125).iso(), "2008-03-07 07:30:00");
  EXPECT_DOUBLE_EQ(DateTime(Date(39514), Time::fromHms(18, 0)).toDayFraction(), 39514.75);
  // Before the origin the fraction counts away from zero: -1.25 is 1899-12-29 06:00.
  EXPECT_EQ(DateTime::fromDayFraction(-1.25).iso(), "1899-12-29 06:00:00");
  // A plain sum of day -1 and a quarter day would give -0.75, so the way back must also count the
  // fraction away from zero.
  EXPECT_DOUBLE_EQ(DateTime::fromDayFraction(-1.25).toDayFraction(), -1.25);
  // 0.99999999 rounds up to the next midnight instead of producing 24:00.
  EXPECT_EQ(DateTime::fromDayFraction(0.9999999999).iso(), "1899-12-31 00:00:00");
}

TEST(DateTime, ParsesStoredForms) {
  EXPECT_EQ(DateTime::parseIso("2008-03-07 07:30")->iso(), "2008-03-07 07:30:00");
  EXPECT_EQ(DateTime::parseIso("2008-03-07T07:30:15.250")->time().millisecond(), 250);
  // Digits past the third are accepted but dropped, so .123456 reads as 123 ms.
  EXPECT_EQ(DateTime::parseIso("2008-03-07 07:30:15.123456")->time().millisecond(), 123);
  // A date alone is no date-time; the time part is required.
  EXPECT_FALSE(DateTime::parseIso("2008-03-07"));
  EXPECT_FALSE(DateTime::parseIso("2008-03-07 25:00"));
}

}  // namespace
}  // namespace util
