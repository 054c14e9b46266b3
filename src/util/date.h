// Civil (wall-clock) dates, times of day and their combination, as exact integers.
// A Date counts days from 1899-12-30, so day numbers match those stored in settings
// and in older data (2008-03-07 is day 39514); weekday 1 is Sunday, 7 Saturday.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

struct YearMonthDay {
  int year = 1899;
  int month = 12;  // 1..12
  int day = 30;    // 1..31
  auto operator<=>(const YearMonthDay&) const = default;
};

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(std::int32_t dayNumber) : days_(dayNumber) {}

  // Throws std::invalid_argument for a day that does not exist (2009-02-29, month 13)
  // or a year outside 1..9999.
  static Date fromYmd(int year, int month, int day);
  // The same without throwing.
  static std::optional<Date> tryFromYmd(int year, int month, int day);
  // Parses "YYYY-MM-DD" exactly (the form dates are stored in); nullopt otherwise.
  static std::optional<Date> parseIso(std::string_view text);

  constexpr std::int32_t dayNumber() const { return days_; }
  YearMonthDay ymd() const;
  int year() const { return ymd().year; }
  int month() const { return ymd().month; }
  int day() const { return ymd().day; }
  // 1 = Sunday ... 7 = Saturday.
  int weekday() const;
  // "YYYY-MM-DD".
  std::string iso() const;

  constexpr Date addDays(std::int32_t n) const { return Date(days_ + n); }
  // The same day `months` calendar months on (back when negative). A day the target month
  // lacks becomes its last day: 31 January + 1 month is 28 or 29 February. nullopt when the
  // month reached lies outside years 1..9999, the calendar fromYmd accepts; each caller
  // says what the end of the calendar means to it.
  std::optional<Date> addMonths(int months) const;
  constexpr std::int32_t daysUntil(Date other) const { return other.days_ - days_; }

  constexpr auto operator<=>(const Date&) const = default;

 private:
  std::int32_t days_ = 0;
};

inline constexpr int kDaysPerWeek = 7;
inline constexpr std::int64_t kMillisPerDay = 86'400'000;

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// A time of day: milliseconds since midnight, 0 up to (not including) 24:00.
class Time {
 public:
  constexpr Time() = default;
  // Throws std::invalid_argument outside 0..86399999.
  explicit Time(std::int32_t millisSinceMidnight);
  static Time fromHms(int hour, int minute, int second = 0, int millis = 0);
  static std::optional<Time> tryFromHms(int hour, int minute, int second = 0, int millis = 0);
  // Parses "HH:MM" or "HH:MM:SS" (24-hour, as stored); nullopt otherwise.
  static std::optional<Time> parseIso(std::string_view text);

  constexpr std::int32_t millis() const { return ms_; }
  int hour() const { return ms_ / 3'600'000; }
  int minute() const { return ms_ / 60'000 % 60; }
  int second() const { return ms_ / 1000 % 60; }
  int millisecond() const { return ms_ % 1000; }
  int minutesSinceMidnight() const { return ms_ / 60'000; }
  // "HH:MM:SS".
  std::string iso() const;

  constexpr auto operator<=>(const Time&) const = default;

 private:
  std::int32_t ms_ = 0;
};

// A date with a time of day. Ordering is chronological.
class DateTime {
 public:
  constexpr DateTime() = default;
  constexpr DateTime(Date date, Time time) : date_(date), time_(time) {}

  // From the day-number-with-fraction form (days since 1899-12-30), rounded to the
  // nearest millisecond; only for values that arrive in that form from outside.
  static DateTime fromDayFraction(double value);
  // Parses "YYYY-MM-DD HH:MM[:SS[.zzz]]" or with "T" between; nullopt otherwise.
  static std::optional<DateTime> parseIso(std::string_view text);

  constexpr Date date() const { return date_; }
  constexpr Time time() const { return time_; }
  // Milliseconds since 1899-12-30 00:00; exact, for arithmetic and comparison.
  std::int64_t totalMillis() const { return date_.dayNumber() * kMillisPerDay + time_.millis(); }
  static DateTime fromTotalMillis(std::int64_t millis);
  // The day-number-with-fraction form, for the few places that expose it.
  double toDayFraction() const;

  DateTime addMillis(std::int64_t millis) const { return fromTotalMillis(totalMillis() + millis); }
  DateTime addMinutes(std::int64_t minutes) const { return addMillis(minutes * 60'000); }
  // "YYYY-MM-DD HH:MM:SS".
  std::string iso() const;

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  Date date_;
  Time time_;
};

}  // namespace util
