// Validity and stepping of recurrence codes.
#include "engine/recurrence.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "util/ascii.h"

namespace engine {
namespace {

using util::Date;
using Kind = RecurrenceStep::Kind;

constexpr std::int32_t kLastDay = kPastLastDate.dayNumber() - 1;  // 9999-12-31
// Any interval above this already steps past 9999-12-31; capping keeps the arithmetic in range.
constexpr std::int64_t kIntervalCap = 1'000'000'000;

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!util::isDigitChar(c)) return false;
  }
  return true;
}

[[noreturn]] void notANumber(std::string_view code) {
  throw std::invalid_argument("recurrence code '" + std::string(code) + "' has no valid interval");
}

// The decimal value of `digits`, saturated at kIntervalCap; throws naming `code` when `digits`
// is empty or holds anything but digits.
std::int64_t interval(std::string_view digits, std::string_view code) {
  if (!allDigits(digits)) notANumber(code);
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kIntervalCap) return kIntervalCap;
  }
  return value;
}

int digitAt(std::string_view code, std::size_t at) {
  if (at >= code.size() || !util::isDigitChar(code[at])) notANumber(code);
  return code[at] - '0';
}

Date fromDayCount(std::int64_t days) {
  return days > kLastDay ? kPastLastDate : Date(static_cast<std::int32_t>(days));
}

// The day of month (possibly outside the month: the caller counts from the first) of the
// k-th weekday d, or the last one for k of 4 and above, in the month that starts on `first`.
int weekdayOfMonth(Date first, int ordinal, int weekday) {
  if (ordinal <= 3) {
    const int firstWeekday = first.weekday();
    return weekday >= firstWeekday ? 1 + (weekday - firstWeekday) + 7 * ordinal
                                   : 8 + (weekday - firstWeekday) + 7 * ordinal;
  }
  const int last = util::daysInMonth(first.year(), first.month());
  const int lastWeekday = first.addDays(last - 1).weekday();
  return lastWeekday >= weekday ? last - (lastWeekday - weekday) : last - (lastWeekday - weekday) - 7;
}

// A month step as util::Date moves it; a step that leaves the calendar lands past its end.
static_assert(kIntervalCap <= std::numeric_limits<int>::max());
std::optional<Date> monthsOn(Date date, std::int64_t months) { return date.addMonths(static_cast<int>(months)); }

Date stepMonthsByWeekday(Date date, const RecurrenceStep& step) {
  const std::optional<Date> first = monthsOn(date.addDays(1 - date.day()), step.interval);
  if (!first) return kPastLastDate;
  return fromDayCount(std::int64_t{first->dayNumber()} + weekdayOfMonth(*first, step.ordinal, step.weekday) - 1);
}

Date stepMonthsByDate(Date date, const RecurrenceStep& step) {
  return monthsOn(date, step.interval).value_or(kPastLastDate);
}

bool isWeekend(Date date) {
  const int w = date.weekday();
  return w == 1 || w == 7;
}

Date firstWorkingDayFrom(Date date) {
  while (date < kPastLastDate && isWeekend(date)) date = date.addDays(1);
  return date;
}

// True when the step lands on a day of the month it targets, so the n-th step from a date
// depends only on that date's month and arithmetic can jump.
bool monthlyStepStaysInMonth(const RecurrenceStep& step) { return step.weekday >= 1 && step.weekday <= 7; }

}  // namespace

bool IsValidFreq(std::string_view code) {
  if (code == "s" || code == "d") return true;
  if (code.empty()) return false;
  switch (code[0]) {
    case 'd':
      return code.size() > 1 && util::isDigitChar(code[1]);
    case 'w': {
      if (code.size() < 2) return false;
      const std::size_t dash = code.find('-');
      if (dash == std::string_view::npos) return allDigits(code.substr(1));
      return allDigits(code.substr(1, dash - 1)) && allDigits(code.substr(dash + 1));
    }
    case 'm':
      if (code.starts_with("md")) return code.size() > 2 && allDigits(code.substr(2));
      return code.size() > 5 && util::isDigitChar(code[1]) && util::isDigitChar(code[3]) && allDigits(code.substr(5));
    default:
      return false;
  }
}

RecurrenceStep decodeStep(std::string_view code) {
  RecurrenceStep step;
  if (code.empty()) return step;  // kStay
  switch (code[0]) {
    case 'd':
      step.kind = code.size() == 2 ? Kind::kWorkingDay : Kind::kDay;
      return step;
    case 'w':
      if (code.size() < 2) return step;  // kStay
      step.kind = Kind::kWeeks;
      step.interval = interval(code.substr(1, code.find('-') - 1), code);
      return step;
    case 'm':
      if (code.starts_with("md")) {
        step.kind = Kind::kMonthsByDate;
        step.interval = interval(code.substr(2), code);
        return step;
      }
      step.kind = Kind::kMonthsByWeekday;
      step.ordinal = digitAt(code, 1);
      step.weekday = digitAt(code, 3);
      step.interval = interval(code.size() > 5 ? code.substr(5) : std::string_view(), code);
      return step;
    default:
      step.kind = Kind::kDay;
      return step;
  }
}

Recurrence decodeRecurrence(std::string_view code) {
  Recurrence rule{decodeStep(code), std::nullopt};
  if (rule.step.kind != Kind::kWeeks) return rule;
  const std::size_t dash = code.find('-');
  if (dash == std::string_view::npos) return rule;
  const std::string_view mask = code.substr(dash + 1);
  if (!allDigits(mask)) return rule;
  // Only the low seven bits name weekdays; the number modulo 128 keeps exactly those,
  // whatever its length.
  int bits = 0;
  for (char c : mask) bits = (bits * 10 + (c - '0')) % 128;
  rule.dayMask = bits;
  return rule;
}

Date stepDate(Date date, const RecurrenceStep& step) {
  if (date >= kPastLastDate) return kPastLastDate;
  switch (step.kind) {
    case Kind::kStay:
      return date;
    case Kind::kDay:
      return fromDayCount(std::int64_t{date.dayNumber()} + 1);
    case Kind::kWorkingDay:
      return firstWorkingDayFrom(fromDayCount(std::int64_t{date.dayNumber()} + 1));
    case Kind::kWeeks:
      return fromDayCount(std::int64_t{date.dayNumber()} + 7 * step.interval);
    case Kind::kMonthsByDate:
      return stepMonthsByDate(date, step);
    case Kind::kMonthsByWeekday:
      return stepMonthsByWeekday(date, step);
  }
  return date;
}

void NextDate(Date& date, std::string_view code) { date = stepDate(date, decodeStep(code)); }

Date firstOnOrAfter(Date start, const RecurrenceStep& step, Date from, Date limit) {
  if (start >= from) return start;
  switch (step.kind) {
    case Kind::kDay:
      return from;
    case Kind::kWorkingDay:
      return firstWorkingDayFrom(from);
    case Kind::kWeeks: {
      if (step.interval == 0) return kPastLastDate;
      const std::int64_t period = 7 * step.interval;
      const std::int64_t steps = (std::int64_t{start.daysUntil(from)} + period - 1) / period;
      return fromDayCount(std::int64_t{start.dayNumber()} + steps * period);
    }
    case Kind::kMonthsByWeekday: {
      if (step.interval == 0 || !monthlyStepStaysInMonth(step)) break;
      // Step j lands in month (start's month + j × n), whatever the day; find the first such
      // month not before `from`'s month, and take one more step when that day is still early.
      const util::YearMonthDay s = start.ymd();
      const util::YearMonthDay f = from.ymd();
      const std::int64_t gap = (std::int64_t{f.year} * 12 + f.month) - (std::int64_t{s.year} * 12 + s.month);
      std::int64_t steps = std::max<std::int64_t>(1, (gap + step.interval - 1) / step.interval);
      RecurrenceStep jump = step;
      jump.interval = std::min(steps * step.interval, kIntervalCap);
      Date at = stepDate(start, jump);
      if (at < from) at = stepDate(at, step);
      return at;
    }
    case Kind::kStay:
    case Kind::kMonthsByDate:
      break;  // walk: a month-by-date series keeps a day it shrank to at a short month
  }
  Date at = start;
  while (at < from) {
    if (at > limit) return at;
    const Date next = stepDate(at, step);
    if (next <= at) return kPastLastDate;
    at = next;
  }
  return at;
}

}  // namespace engine
