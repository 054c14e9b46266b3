// Calendar helpers on exact day numbers.
#include "util/calendar.h"

#include <array>

namespace util {
namespace {
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::int64_t kMillisPerMinute = 60'000;
}  // namespace

Date WeekdayOnOrBefore(int weekday, Date date) {
  // The remainder of a negative difference is negative in C++, so a week is added and reduced
  // again to give 0 to 6 days. Saturday (7) asked from a Sunday (1): -6 becomes 1, one day back.
  const int back = ((date.weekday() - weekday) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek;
  return date.addDays(-back);
}

Date AddDays(int days, Date date) { return date.addDays(days); }

bool IsWeekday(Date date) {
  const int w = date.weekday();
  return w >= 2 && w <= 6;
}

Date LastDayOfMonth(int year, int month) {
  if (month == 12) return Date::fromYmd(year + 1, 1, 1).addDays(-1);
  return Date::fromYmd(year, month + 1, 1).addDays(-1);
}

// Adding 6 rounds the division up: day 7 gives 13 / 7 = 1, day 8 gives 14 / 7 = 2.
int WeekOfMonth(Date date) { return (date.day() + 6) / 7; }

int LastWeekOfMonth(Date date) {
  const YearMonthDay v = date.ymd();
  const Date monthEnd = LastDayOfMonth(v.year, v.month);
  // The result is 4 or 5: in a month of 31 days the last such weekday falls on the 25th to the
  // 31st, and only the 29th and later reach week 5.
  return WeekOfMonth(WeekdayOnOrBefore(date.weekday(), monthEnd));
}

std::string DayName(int weekday) {
  if (weekday < 1 || weekday > 7) return {};
  return kDayNames[static_cast<std::size_t>(weekday - 1)];
}

std::string DayNamePrefix(int number, int length) {
  if (number >= 8) number %= 7;
  if (length <= 0) return {};
  // A length beyond the name's end gives the whole name.
  return DayName(number).substr(0, static_cast<std::size_t>(length));
}

int WeekdayFromText(std::string_view text) {
  static constexpr std::array<const char*, 7> kPrefixes = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    if (text.find(kPrefixes[i]) != std::string_view::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A difference of exactly 60,000 ms still counts as equal. The result is no sort order: times at
// 0, 40 and 80 seconds are equal pairwise as neighbours, yet the last is after the first.
int CompareToMinute(const DateTime& a, const DateTime& b) {
  const std::int64_t difference = a.totalMillis() - b.totalMillis();
  if (difference > kMillisPerMinute) return 1;
  if (difference < -kMillisPerMinute) return -1;
  return 0;
}

}  // namespace util
