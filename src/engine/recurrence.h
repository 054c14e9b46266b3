// Recurrence codes, the text stored in Bookings.Freq ("s", "d", "d1", "w2", "w1-42", "md3",
// "m4-6-1"): their validity test and one step of each rule, decoded once so that walking
// a series is integer arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/date.h"

namespace engine {

// The day after 9999-12-31. A step that would leave the calendar lands here, so every
// iteration ends instead of wrapping or throwing.
inline constexpr util::Date kPastLastDate{2958466};

// How one step of a code moves a date.
struct RecurrenceStep {
  enum class Kind {
    kStay,             // empty code, or "w" alone: the date does not move
    kDay,              // "d", "s" and every code no other rule claims: the next day
    kWorkingDay,       // "d" plus exactly one character: the next Monday to Friday
    kWeeks,            // "w" n: 7 × n days
    kMonthsByDate,     // "md" n: n months on, the same day or the month's last day
    kMonthsByWeekday,  // "m" k "-" d "-" n: the k-th weekday d of the month n months on
  };
  Kind kind = Kind::kStay;
  std::int64_t interval = 0;  // weeks or months; very long digit runs saturate past every date
  int ordinal = 0;            // k: 0 first, 1 second, 2 third, 3 fourth, 4 and above last
  int weekday = 0;            // d: 1 Sunday .. 7 Saturday; other digits give whatever day the rule gives
};

// A code decoded for iteration: its step and, for weekly codes with days, the weekday mask
// (bit w-1 for weekday w; bits above Saturday dropped).
struct Recurrence {
  RecurrenceStep step;
  std::optional<int> dayMask;
};

// True exactly when `code` has one of the recurrence forms. Intervals of 0 and weekday
// digits outside 1..7 pass: they are steppable, and iteration copes with them.
bool IsValidFreq(std::string_view code);

// How `code` steps a date. Throws std::invalid_argument naming the code when a number the
// step needs is missing or not a number ("w-42", "md", "m1-3").
RecurrenceStep decodeStep(std::string_view code);

// decodeStep plus the weekday mask; throws as decodeStep.
Recurrence decodeRecurrence(std::string_view code);

// The date one step after `date`. Never throws; a result after 9999-12-31 is kPastLastDate.
// A step need not advance (kStay, interval 0, odd weekday digits): callers that iterate
// must stop when it does not.
util::Date stepDate(util::Date date, const RecurrenceStep& step);

// Moves `date` one step of `code`; throws as decodeStep.
void NextDate(util::Date& date, std::string_view code);

// The earliest date of the series from `start` (stepping by `step`) that is not before
// `from`, without walking where arithmetic gives the same date (days, working days, weeks,
// months by weekday). Walking stops once past `limit`, and at a step that does not advance;
// the result is then some date after `limit`, or kPastLastDate.
util::Date firstOnOrAfter(util::Date start, const RecurrenceStep& step, util::Date from, util::Date limit);

}  // namespace engine
