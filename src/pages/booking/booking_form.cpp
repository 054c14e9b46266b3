// The booking editor's field arithmetic: time lists, counts, recurrence codes and dates.
#include "pages/booking/booking_form.h"

#include <cmath>
#include <stdexcept>

#include "util/ascii.h"
#include "util/calendar.h"
#include "util/text.h"
#include "util/translate.h"

namespace pages::booking {
namespace {

using util::Date;
using util::Time;

// Converts between what the booking editor shows and what is stored or compared, using free
// functions that keep no state. One group produces the time list and places a time in a slot of
// the day. Another writes the recurrence code from the frequency fields and reads it back, so a
// change to the code's layout must be made on both sides. The rest tests dates against monthly
// positions and the booking limit, and splits typed lists.
constexpr std::int32_t kMillisPerMinute = 60'000;

// Strips control characters as well as spaces. The cast keeps UTF-8 bytes above 127 from comparing
// as negative and being cut. The result points into the caller's text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Dividing by 60.0 keeps the fraction, so 08:30 gives 8.5; seconds are ignored.
double hoursOf(Time time) { return time.hour() + time.minute() / 60.0; }

// The whole number of the text, or `fallback` when it is none (or too large).
int countOr(std::string_view text, int fallback) {
  try {
    const int value = util::FirstInteger(text);
    // Zero is no usable count either, so it also gives the fallback.
    return value > 0 ? value : fallback;
  } catch (const std::out_of_range&) {
    return fallback;
  }
}

}  // namespace

// Both ends are listed: 08:00 to 18:00 every 30 minutes gives 2 * 10 + 1 = 21 times. An interval
// of zero or less would break the division, so it yields the start alone.
std::vector<Time> DayTimes(Time dayStart, Time dayEnd, int interval) {
  if (interval <= 0) return {dayStart};
  std::int64_t lengthMillis = dayEnd.millis() - dayStart.millis();
  // An end before the start belongs to the next day: 22:00 to 06:00 becomes 8 hours.
  if (lengthMillis < 0) lengthMillis += util::kMillisPerDay;
  const double hours = static_cast<double>(lengthMillis) / 3'600'000.0;
  const auto count = std::lround(60.0 / interval * hours) + 1;
  std::vector<Time> times;
  times.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) {
    // The remainder brings times past midnight back to the start of the clock.
    const std::int64_t at = (dayStart.millis() + i * std::int64_t{interval} * kMillisPerMinute) % util::kMillisPerDay;
    times.emplace_back(static_cast<std::int32_t>(at));
  }
  return times;
}

std::string TimeText(Time time, std::string_view timeFormat, const util::LocaleSettings& locale) {
  return util::formatDateTime(timeFormat, util::DateTime(Date(), time), locale);
}

// Only the first two characters after trimming count, so "123" becomes "12"; "0" and "abc" become
// "1".
std::string NormaliseCount(std::string_view text) {
  const std::string_view head = trimmed(text).substr(0, 2);
  return std::to_string(countOr(head, 1));
}

// Examples are "d1" or "d" for daily, "md3" for the first monthly option with a count of 3, and
// "m1-3-12" for ordinal 1, weekday 3, every 12 months.
std::string BuildFreq(const FrequencyFields& fields) {
  switch (fields.choice) {
    case FrequencyChoice::kOneTime:
      return "s";
    case FrequencyChoice::kDaily:
      return fields.firstOption ? "d1" : "d";
    case FrequencyChoice::kWeekly:
      return "w" + fields.every + "-" + std::to_string(fields.dayMask);
    case FrequencyChoice::kMonthly:
      if (fields.firstOption) return "md" + fields.every;
      return "m" + std::to_string(fields.ordinal) + "-" + std::to_string(WeekdayOfName(fields.weekdayName)) + "-" +
             fields.everyMonths;
  }
  return "s";
}

// An empty code gives nullopt; "s" or an unknown letter leaves the default choice. The weekday
// name comes from `startDate`, not from the code.
std::optional<FrequencyFields> ReadFreq(std::string_view code, Date startDate) {
  if (code.empty()) return std::nullopt;
  FrequencyFields fields;
  fields.weekdayName = util::DayName(startDate.weekday());
  if (code[0] == 'd') {
    fields.choice = FrequencyChoice::kDaily;
    fields.firstOption = code.size() > 1;
  } else if (code[0] == 'w') {
    fields.choice = FrequencyChoice::kWeekly;
    const std::size_t dash = code.find('-');
    fields.every = std::string(code.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
    // Without a dash the start date's own day is ticked; an unreadable mask gives 0, no day at
    // all.
    fields.dayMask = dash == std::string_view::npos ? DayBit(startDate.weekday()) : countOr(code.substr(dash + 1), 0);
  } else if (code.starts_with("md")) {
    // This case must stay ahead of the plain "m" one, which would also accept "md3" and take its
    // "d" for ordinal 0.
    fields.choice = FrequencyChoice::kMonthly;
    fields.firstOption = true;
    fields.every = std::string(code.substr(2));
  } else if (code[0] == 'm') {
    fields.choice = FrequencyChoice::kMonthly;
    fields.firstOption = false;
    fields.every = "1";
    const int ordinal = code.size() > 1 && util::isDigitChar(code[1]) ? code[1] - '0' : 0;
    fields.ordinal = ordinal > 4 ? 4 : ordinal;
    // The interval is everything from the sixth character on, so "m1-3-12" keeps its 12.
    fields.everyMonths = code.size() > 5 ? std::string(code.substr(5)) : "1";
  }
  return fields;
}

// Compares two-character prefixes and returns 1 to 7, or 0 when no day matches.
int WeekdayOfName(std::string_view name) {
  const std::string_view head = name.substr(0, 2);
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if (head == util::DayNamePrefix(weekday, 2)) return weekday;
  }
  return 0;
}

bool MatchesMonthlyOrdinal(Date date, int ordinal) {
  // Ordinal 4 means the last such weekday: in a 30-day month the 24th qualifies, as a week later
  // is the next month, but the 23rd does not.
  if (ordinal >= 4) return date.addDays(7).month() != date.month();
  return util::WeekOfMonth(date) == ordinal + 1;
}

// Weeks 1 to 4 give 0 to 3; anything later is capped at 4, the "last" position.
int MonthlyOrdinalOf(Date date) { return std::min(util::WeekOfMonth(date), 5) - 1; }

// Zero months means no limit, and the limit day itself is still allowed.
bool BeyondBookingLimit(Date date, Date today, int monthsInAdvance) {
  if (monthsInAdvance == 0) return false;
  const std::optional<Date> limit = today.addMonths(monthsInAdvance);
  // When the limit is not a representable date, a forward one can't be exceeded and a backward one
  // always is.
  if (!limit) return monthsInAdvance < 0;
  return date > *limit;
}

// Start slots count from 1 and an end gives the last slot filled: with a day from 8 and 30
// minutes, 08:00 to 08:30 is 1 and 1.
int SlotOf(Time time, double dayStartHour, int interval, bool isStart) {
  if (interval <= 0) return isStart ? 1 : 0;
  const double slot = (hoursOf(time) - dayStartHour) / (interval / 60.0);
  return static_cast<int>(std::lround(slot)) + (isStart ? 1 : 0);
}

std::optional<Date> ReadDate(std::string_view text, const util::LocaleSettings& locale) {
  return util::parseDate(text, locale);
}

std::string InvalidDateMessage(std::string_view text) {
  return "'" + std::string(text) + "' " + util::TranslateText("is not a valid date");
}

// "/" stands for the locale's separator, so "DD/MM/YYYY" with "." becomes "dd.mm.yyyy".
std::string PickerDateFormat(const util::LocaleSettings& locale) {
  std::string format;
  for (const char c : locale.shortDateFormat) {
    if (c == '/') {
      format += locale.dateSeparator;
    } else {
      format += util::toLowerAscii(c);
    }
  }
  return format;
}

// Blank entries are dropped and duplicates kept in order: "A; ;B" gives "A" and "B".
std::vector<std::string> ListEntries(std::string_view text, char separator) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    const std::string_view entry = trimmed(text.substr(start, end - start));
    if (!entry.empty()) entries.emplace_back(entry);
    start = end + 1;
  }
  return entries;
}

}  // namespace pages::booking
