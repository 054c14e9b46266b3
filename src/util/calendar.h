// Calendar helpers the recurrence rules and the pages share: weekdays, month ends,
// weeks of the month, day names, and minute-precision comparison.
#pragma once

#include <string>
#include <string_view>

#include "util/date.h"

namespace util {

// The latest date not after `date` that falls on `weekday` (1 = Sunday); `date` itself when it does.
Date WeekdayOnOrBefore(int weekday, Date date);
// `date` moved by `days` (negative moves back).
Date AddDays(int days, Date date);
// True for Monday to Friday.
bool IsWeekday(Date date);
// The last date of the month; month 12 rolls into January of the next year before stepping back.
Date LastDayOfMonth(int year, int month);
// The day of the month divided by 7, rounded up: 1 to 5.
int WeekOfMonth(Date date);
// The week of the month of the last date in the same month on the same weekday as `date`.
int LastWeekOfMonth(Date date);
// "Sunday" ... "Saturday" for 1..7; empty for other numbers.
std::string DayName(int weekday);
// The first `length` characters of the day name; numbers of 8 and more are reduced modulo 7
// (8 is Sunday, 13 Friday, 14 gives an empty text).
std::string DayNamePrefix(int number, int length);
// 1 when the text contains "Su", else 2 "Mo", 3 "Tu", 4 "We", 5 "Th", 6 "Fr", 7 "Sa"
// (tested in that order, case-sensitive), else 0.
int WeekdayFromText(std::string_view text);
// 1 when a is more than one minute after b, -1 when more than one minute before, else 0.
int CompareToMinute(const DateTime& a, const DateTime& b);

}  // namespace util
