// The arithmetic behind the booking editor's fields: the From/To time list, the number
// fields of the frequency controls, the recurrence code they make and read back, and the
// dates the checks compare. Pure: no page, no database.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"
#include "util/locale.h"

namespace pages::booking {

// The times offered in From and To: the scheduler day's start, then every `interval`
// minutes; round(60 / interval × the day's length in hours) + 1 entries (1 when the
// interval is 0 or less). A day whose end is earlier than its start runs past midnight, so
// its later entries lie after midnight (their time of day wraps).
std::vector<util::Time> DayTimes(util::Time dayStart, util::Time dayEnd, int interval);

// How a time is written in the From and To lists (the schedule's time format).
std::string TimeText(util::Time time, std::string_view timeFormat, const util::LocaleSettings& locale);

// The number fields of the frequency controls on leaving them: trimmed, cut to the first
// two characters, the first whole number in those; that number when above 0, else "1".
std::string NormaliseCount(std::string_view text);

// The frequency controls as the user left them.
enum class FrequencyChoice { kOneTime = 0, kDaily = 1, kWeekly = 2, kMonthly = 3 };
struct FrequencyFields {
  FrequencyChoice choice = FrequencyChoice::kOneTime;
  bool firstOption = false;  // RadioButton1: "Every weekday" (daily) or "Every N month(s)" (monthly)
  std::string every;         // edtR1C1: N weeks or months
  int dayMask = 0;           // weekly: Sunday 1, Monday 2, ... Saturday 64
  int ordinal = 0;           // cbo1: 0..3 first to fourth, 4 last
  std::string weekdayName;   // edtR2C2: "Monday"; its first two letters name the weekday
  std::string everyMonths;   // edtR2C3: M
};

// The recurrence code: "s"; "d1" or "d"; "w" N "-" mask; "md" N; "m" ordinal "-" weekday "-" M.
std::string BuildFreq(const FrequencyFields& fields);

// The controls that show a stored code (the inverse of BuildFreq for the codes it makes).
// A weekly code without days gets the weekday of `startDate`. An empty code gives nullopt:
// the controls are left as they are. Any other unknown code shows as one time.
std::optional<FrequencyFields> ReadFreq(std::string_view code, util::Date startDate);

// The weekday number (1 Sunday .. 7 Saturday) named by the first two letters of `name`; 0
// when they name none.
int WeekdayOfName(std::string_view name);

// The bit of a weekday (1 Sunday .. 7 Saturday) in a day mask.
constexpr int DayBit(int weekday) { return 1 << (weekday - 1); }

// True when `date` is the `ordinal`-th (0 first .. 3 fourth) of its weekday in its month,
// or, for ordinal 4, the last one.
bool MatchesMonthlyOrdinal(util::Date date, int ordinal);

// The cbo1 entry naming `date` among the same weekdays of its month: 0..3 first to fourth,
// 4 (last) for a fifth one.
int MonthlyOrdinalOf(util::Date date);

// Whether a booking reaching `date` goes further than AllowBookingXMonthsInAdvance
// (`monthsInAdvance`, 0 for no limit) allows when booked on `today`. A limit past the
// calendar's end refuses nothing; one before its start refuses every date.
bool BeyondBookingLimit(util::Date date, util::Date today, int monthsInAdvance);

// The slot number of a time on the schedule grid: (hours − day start hours) ÷ (interval ÷
// 60), rounded, plus 1 for a start time. A booking whose end slot lies before its start slot
// ends on the next day.
int SlotOf(util::Time time, double dayStartHour, int interval, bool isStart);

// A date typed in the short date format, read strictly; nullopt for anything else
// ("31/02/2026", "2026-13-01", "tomorrow").
std::optional<util::Date> ReadDate(std::string_view text, const util::LocaleSettings& locale);

// The text a refused date conversion shows: "'31/02/2026' is not a valid date".
std::string InvalidDateMessage(std::string_view text);

// The short date format in the tokens the date field's picker understands (d, dd, m, mm,
// yy, yyyy and the locale's separator).
std::string PickerDateFormat(const util::LocaleSettings& locale);

// The non-empty, trimmed entries of a list separated by `separator`.
std::vector<std::string> ListEntries(std::string_view text, char separator);

}  // namespace pages::booking
