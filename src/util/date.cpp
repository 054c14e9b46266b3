// Civil calendar arithmetic on day numbers (proleptic Gregorian calendar).
#include "util/date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace util {
namespace {

// Day number of 1970-01-01; the civil algorithms below count from that day.
constexpr std::int32_t kUnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  y -= m <= 2;
  // Floor division into 400-year cycles: year -1 gives -400 / 400 = -1, keeping the year of the
  // cycle within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves the count from 0000-03-01 to 1970-01-01. That date gives 4 cycles (584388) plus day
  // 135080, together 719468, hence 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil: the same March-based year and 400-year cycles, taken apart in the
// opposite order.
constexpr YearMonthDay civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 cannot run into the next year:
  // the cycle's last day, 146096, becomes 145999 and gives year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula: day 30 gives 152 / 153 = 0 (March), day 31 gives 157 / 153 = 1
  // (April).
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Ties the epoch constant to the algorithm at compile time: 1899-12-30 must be day number 0.
static_assert(daysFromCivil(1899, 12, 30) == -kUnixEpochDay);

// Accepts digits only, no sign or blank, and leaves `out` untouched on failure. Nothing guards
// against overflow, so `count` must stay small; the callers here pass at most 6.
bool parseDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::tryFromYmd(int year, int month, int day) {
  // The ranges are checked before the casts to unsigned below, which would turn a negative month
  // or day into a huge one.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return std::nullopt;
  }
  return Date(static_cast<std::int32_t>(daysFromCivil(year, static_cast<unsigned>(month),
                                                      static_cast<unsigned>(day)) +
                                        kUnixEpochDay));
}

Date Date::fromYmd(int year, int month, int day) {
  if (auto d = tryFromYmd(year, month, day)) return *d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "invalid date %04d-%02d-%02d", year, month, day);
  throw std::invalid_argument(buf);
}

std::optional<Date> Date::addMonths(int months) const {
  const YearMonthDay from = ymd();
  // Months counted from January of year 0; 64 bits, so no count of months overflows.
  const std::int64_t index = std::int64_t{from.year} * 12 + (from.month - 1) + months;
  // Admits January of year 1 (12) to December of year 9999 (119999), so the division and remainder
  // below work on a positive number.
  if (index < 1 * 12 || index > 9999 * 12 + 11) return std::nullopt;
  const int year = static_cast<int>(index / 12);
  const int month = static_cast<int>(index % 12) + 1;
  // A day the target month lacks becomes its last day: 2024-01-31 plus one month is 2024-02-29.
  // Moving back then gives January 29, so the step is not reversible.
  return fromYmd(year, month, std::min(from.day, daysInMonth(year, month)));
}

std::optional<Date> Date::parseIso(std::string_view text) {
  int y = 0, m = 0, d = 0;
  // The length comes first, since it makes the fixed positions readable.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!parseDigits(text, 0, 4, y) || !parseDigits(text, 5, 2, m) || !parseDigits(text, 8, 2, d)) {
    return std::nullopt;
  }
  // Digits in the right places can still name no date: "2023-02-30" ends here as nullopt.
  return tryFromYmd(y, m, d);
}

YearMonthDay Date::ymd() const { return civilFromDays(static_cast<std::int64_t>(days_) - kUnixEpochDay); }

int Date::weekday() const {
  // Day 0 (1899-12-30) was a Saturday.
  const int r = ((days_ % kDaysPerWeek) + kDaysPerWeek) % kDaysPerWeek;
  // Shifts the remainder to 1 = Sunday: day 0 gives 6 + 1 = 7 (Saturday), day 1 gives 0 + 1 = 1.
  return (r + 6) % kDaysPerWeek + 1;
}

namespace {

// `value` (not negative) as exactly `width` digits at `at`. Schedules write dates and
// times by the ten thousand, where a formatted print is most of the cost.
void putDigits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

std::string Date::iso() const {
  const YearMonthDay v = ymd();
  // putDigits has room for four digits and no sign, so other years take the slower formatted
  // print.
  if (v.year < 0 || v.year > 9999) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.year, v.month, v.day);
    return buf;
  }
  std::string text = "0000-00-00";
  putDigits(&text[0], v.year, 4);
  putDigits(&text[5], v.month, 2);
  putDigits(&text[8], v.day, 2);
  return text;
}

Time::Time(std::int32_t millisSinceMidnight) : ms_(millisSinceMidnight) {
  // The end of the day is excluded: 24:00 is no time of day but 00:00 of the next date.
  if (millisSinceMidnight < 0 || millisSinceMidnight >= kMillisPerDay) {
    throw std::invalid_argument("time of day out of range: " + std::to_string(millisSinceMidnight) + " ms");
  }
}

std::optional<Time> Time::tryFromHms(int hour, int minute, int second, int millis) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millis < 0 ||
      millis > 999) {
    return std::nullopt;
  }
  // Cannot overflow: the largest accepted time, 23:59:59.999, is 86,399,999 ms.
  return Time(((hour * 60 + minute) * 60 + second) * 1000 + millis);
}

Time Time::fromHms(int hour, int minute, int second, int millis) {
  if (auto t = tryFromHms(hour, minute, second, millis)) return *t;
  char buf[80];
  std::snprintf(buf, sizeof buf, "invalid time %02d:%02d:%02d.%03d", hour, minute, second, millis);
  throw std::invalid_argument(buf);
}

std::optional<Time> Time::parseIso(std::string_view text) {
  int h = 0, m = 0, s = 0;
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  if (text[2] != ':' || !parseDigits(text, 0, 2, h) || !parseDigits(text, 3, 2, m)) return std::nullopt;
  // Without a seconds part `s` stays 0, so "09:30" reads as 09:30:00.
  if (text.size() == 8 && (text[5] != ':' || !parseDigits(text, 6, 2, s))) return std::nullopt;
  return tryFromHms(h, m, s);
}

std::string Time::iso() const {
  std::string text = "00:00:00";
  putDigits(&text[0], hour(), 2);
  putDigits(&text[3], minute(), 2);
  putDigits(&text[6], second(), 2);
  return text;
}

DateTime DateTime::fromTotalMillis(std::int64_t millis) {
  std::int64_t days = millis / kMillisPerDay;
  std::int64_t rest = millis % kMillisPerDay;
  // Division rounds toward zero, but a time of day must not be negative, so a day is borrowed: -1
  // ms becomes day -1 at 23:59:59.999.
  if (rest < 0) {
    rest += kMillisPerDay;
    --days;
  }
  return DateTime(Date(static_cast<std::int32_t>(days)), Time(static_cast<std::int32_t>(rest)));
}

DateTime DateTime::fromDayFraction(double value) {
  // Negative day numbers keep the time as a positive fraction of the day before 1899-12-30
  // counted backwards, as the day-fraction form does: -1.25 is 1899-12-29 06:00.
  const double whole = std::trunc(value);
  const double fraction = std::fabs(value - whole);
  auto ms = static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(kMillisPerDay)));
  auto days = static_cast<std::int64_t>(whole);
  // Rounding can fill the whole day, which Time would reject. The carry moves away from zero, as
  // the fraction does: 1.9999999999 becomes day 2 at 00:00, and -1.9999999999 day -2.
  if (ms >= kMillisPerDay) {
    ms -= kMillisPerDay;
    days += value < 0 ? -1 : 1;
  }
  return DateTime(Date(static_cast<std::int32_t>(days)), Time(static_cast<std::int32_t>(ms)));
}

double DateTime::toDayFraction() const {
  const double fraction = static_cast<double>(time_.millis()) / static_cast<double>(kMillisPerDay);
  const double days = date_.dayNumber();
  // Mirrors fromDayFraction: day -1 at 06:00 is -1.25, not -0.75.
  return days < 0 ? days - fraction : days + fraction;
}

std::optional<DateTime> DateTime::parseIso(std::string_view text) {
  // Sixteen characters are the date, a separator and "HH:MM"; the check also makes position 10
  // readable.
  if (text.size() < 16 || (text[10] != ' ' && text[10] != 'T')) return std::nullopt;
  auto date = Date::parseIso(text.substr(0, 10));
  if (!date) return std::nullopt;
  std::string_view rest = text.substr(11);
  int millis = 0;
  if (rest.size() > 8 && rest[8] == '.') {
    std::string_view frac = rest.substr(9);
    if (frac.empty() || frac.size() > 6) return std::nullopt;
    int value = 0;
    if (!parseDigits(frac, 0, frac.size(), value)) return std::nullopt;
    // Keep milliseconds; finer digits (PostgreSQL prints microseconds) are cut.
    std::size_t digits = frac.size();
    while (digits > 3) { value /= 10; --digits; }
    // A short fraction is padded on the right, since its first digit means tenths: ".5" is 500 ms.
    while (digits < 3) { value *= 10; ++digits; }
    millis = value;
    rest = rest.substr(0, 8);
  }
  // Anything left after the seconds, such as a zone offset, gives a length Time::parseIso refuses.
  auto time = Time::parseIso(rest);
  if (!time) return std::nullopt;
  // The parsed time holds whole seconds, so adding up to 999 ms stays within the day.
  return DateTime(*date, Time(time->millis() + millis));
}

// Milliseconds are not written, so a value read back from this text can be up to 999 ms earlier.
std::string DateTime::iso() const { return date_.iso() + " " + time_.iso(); }

}  // namespace util
