// The schedule page's arithmetic.
#include "pages/schedule/schedule_view.h"

#include <optional>

#include "config/config.h"
#include "engine/view_kind.h"
#include "util/ascii.h"
#include "util/calendar.h"

namespace pages {

// These functions turn the schedule settings and a view code into row layouts, item slots,
// captions, colours and dates. They keep no state, so calls need no order and results depend on
// the arguments alone. The view table decides whether a code is a month or week view, and
// PlannerLayoutFor and stepDate branch on that. A scheduler day whose start is later than its end
// runs past midnight, which the layout and slot code handle by adding a day of 1440 minutes or its
// worth of slots.
bool IsMonthView(std::string_view view) { return engine::viewKindOf(view).isMonthView(); }
bool IsWeekView(std::string_view view) { return engine::viewKindOf(view).isWeekView(); }

// Counts from midnight, unlike ItemSlotsFor: 13:30 with an interval of 30 is slot 27.
int SlotOf(util::Time time, int interval) {
  if (interval <= 0) return 0;
  return (time.hour() * 60 + time.minute()) / interval;
}

PlannerLayout PlannerLayoutFor(const config::TConfig& config, std::string_view view) {
  PlannerLayout layout;
  web::PlannerRows& rows = layout.rows;
  const int interval = config.Interval;
  const bool wraps = config.StartTime > config.EndTime;
  if (IsMonthView(view)) {
    rows.type = web::PlannerType::kMonth;
    return layout;
  }
  // An interval of 45, or a start of 8:10 with an interval of 30, fails this test and gets listed
  // rows. The test for a positive interval comes first because the remainders would divide by
  // zero.
  const bool evenSlots =
      interval > 0 && 60 % interval == 0 && config.StartTime.minute() % interval == 0;
  if (evenSlots) {
    rows.type = web::PlannerType::kDay;
    rows.unit = interval;
    rows.displayStart = SlotOf(config.StartTime, interval);
    // The last slot is inclusive, hence the -1: 8:00 to 18:00 by 30 shows 16 to 35. Past midnight
    // a day's slots are added, so 20:00 to 2:00 by 60 shows 20 to 25.
    rows.displayEnd = SlotOf(config.EndTime, interval) + (wraps ? 60 / interval * 24 : 0) - 1;
    // Equal start and end times would put the end before the start; one row is kept.
    if (rows.displayEnd < rows.displayStart) rows.displayEnd = rows.displayStart;
    return layout;
  }
  // Slots that do not divide the hour: the rows are listed one by one.
  rows.type = web::PlannerType::kTimeList;
  layout.sidebarWidth = 60;
  // The step must be positive or the loop below would not advance.
  const int step = interval > 0 ? interval : 60;
  rows.unit = step;
  const int first = config.StartTime.minutesSinceMidnight();
  const int last = config.EndTime.minutesSinceMidnight() + (wraps ? 1440 : 0);
  const auto addEntry = [&rows](int minutes) {
    // The date part counts whole days past the first: minute 1500 becomes day 1 at 1:00.
    rows.timeList.emplace_back(util::Date(minutes / 1440), util::Time::fromHms(minutes % 1440 / 60, minutes % 60));
  };
  // Both ends are listed: the day's end is the last entry even when the steps pass it by.
  for (int minutes = first; minutes < last; minutes += step) addEntry(minutes);
  addEntry(last);
  return layout;
}

ItemSlots ItemSlotsFor(const config::TConfig& config, util::Time start, util::Time end) {
  const int interval = config.Interval;
  if (interval <= 0) return {1, 0};
  const int dayStart = config.StartTime.minutesSinceMidnight();
  // A time before the day's start belongs to the next date: with a start of 20:00 and an interval
  // of 60, 1:00 is 300 minutes in, slot 5.
  auto slot = [&](util::Time time) {
    int minutes = time.hour() * 60 + time.minute();
    if (minutes < dayStart) minutes += 1440;
    return (minutes - dayStart) / interval;
  };
  return {slot(start) + 1, slot(end)};
}

std::string DayCaption(util::Date date) {
  return util::DayName(date.weekday()).substr(0, 3) + " - " + std::to_string(date.day());
}

std::string MonthCaption(util::Date date) {
  return util::DayName(date.weekday()).substr(0, 3) + " - " + std::to_string(date.month());
}

std::int32_t FontColorFor(std::int32_t color) {
  const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  constexpr std::int32_t kWhite = 0xFFFFFF, kBlack = 0;
  // Blue plays no part here, so pure blue gets white text.
  if (red <= 128 && green <= 128) return kWhite;
  const int sum = red + green + blue;
  return sum == 637 || sum == 509 ? kWhite : kBlack;
}

util::Date stepDate(std::string_view view, util::Date date, bool forward) {
  const int sign = forward ? 1 : -1;
  if (IsWeekView(view)) return date.addDays(7 * sign);
  // At the calendar's first or last month the month views stay where they are.
  if (IsMonthView(view)) return date.addMonths(sign).value_or(date);
  return date.addDays(sign);
}

util::Date DateFromColumnCaption(std::string_view caption, util::Date sessionDate) {
  // The first integer: a digit or "-" starts it; a lone "-" is no number.
  std::optional<int> day;
  for (std::size_t i = 0; i < caption.size() && !day; ++i) {
    const bool minus = caption[i] == '-';
    if (!minus && !util::isDigitChar(caption[i])) continue;
    std::size_t j = minus ? i + 1 : i;
    int value = 0;
    bool digits = false;
    while (j < caption.size() && util::isDigitChar(caption[j])) {
      value = value * 10 + (caption[j] - '0');
      digits = true;
      ++j;
    }
    // In "Mon - 13" the dash is followed by a blank, so the search goes on to 13. A negative
    // number ends it and is refused by the range test.
    if (digits) day = minus ? -value : value;
  }
  if (!day || *day < 1 || *day > 31) return sessionDate;
  const int today = sessionDate.day();
  int months = 0;
  // With the session on the 28th, a caption of 3 lies in the next month; with the session on the
  // 3rd, a caption of 28 lies in the month before.
  if (today > 10 && *day < today - 10) months = 1;
  if (today < 10 && today < *day - 10) months = -1;
  // Months are added from the 1st, which exists in every month, and the year follows along.
  const std::optional<util::Date> first = sessionDate.addDays(1 - today).addMonths(months);
  if (!first) return sessionDate;
  // A day the month lacks, such as 31 in April, gives the session date.
  return util::Date::tryFromYmd(first->year(), first->month(), *day).value_or(sessionDate);
}

}  // namespace pages
