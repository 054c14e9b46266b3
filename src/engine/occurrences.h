// The occurrence dates of a booking inside a period: each series walked (or jumped) from
// its first date, cancelled dates left out. Pure: the cancelled dates come in as a sorted list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/recurrence.h"
#include "util/date.h"

namespace engine {

// Cancelled dates of one booking, ascending.
using CancelledDates = std::span<const util::Date>;

// A series and the period of interest; all four bounds are inclusive.
struct SeriesWindow {
  util::Date seriesStart;
  util::Date seriesEnd;
  util::Date rangeStart;
  util::Date rangeEnd;
};

// The first occurrence of the series inside the window that is not cancelled; nullopt when
// there is none.
std::optional<util::Date> firstOccurrenceIn(const RecurrenceStep& step, const SeriesWindow& window,
                                            CancelledDates cancelled);

// The occurrence after `current` that is not cancelled and lies inside the window; nullopt
// when there is none (also when the step does not advance).
std::optional<util::Date> nextOccurrenceIn(util::Date current, const RecurrenceStep& step, const SeriesWindow& window,
                                           CancelledDates cancelled);

// First day of the series of weekday `weekday` of a weekly code with days: that weekday in
// the Sunday-to-Saturday week holding `startDate` (possibly before `startDate`).
util::Date weekdaySeriesStart(util::Date startDate, int weekday);

// Calls visit(date) for every occurrence of the booking in the window. For a weekly code with
// days, one series per weekday of the mask (Sunday's first), each starting in the week of
// window.seriesStart; every series is in date order. No allocation.
template <class Visit>
void forEachOccurrence(const Recurrence& rule, const SeriesWindow& window, CancelledDates cancelled, Visit&& visit) {
  auto walk = [&](const SeriesWindow& series) {
    for (auto at = firstOccurrenceIn(rule.step, series, cancelled); at;
         at = nextOccurrenceIn(*at, rule.step, series, cancelled)) {
      visit(*at);
    }
  };
  if (!rule.dayMask) {
    walk(window);
    return;
  }
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if ((*rule.dayMask & (1 << (weekday - 1))) == 0) continue;
    SeriesWindow series = window;
    series.seriesStart = weekdaySeriesStart(window.seriesStart, weekday);
    walk(series);
  }
}

// Every occurrence date from seriesStart to seriesEnd of `code` (for a weekly code with days,
// every weekday's series, including days before seriesStart in its week), cancelled ones
// left out, ascending and each once. Empty for an empty code; "s" steps by days like "d".
// Throws std::invalid_argument for a code that cannot be stepped.
std::vector<util::Date> seriesDates(std::string_view code, util::Date seriesStart, util::Date seriesEnd,
                                    CancelledDates cancelled);

// The dates of seriesDates as day numbers in ascending order joined by "," ("41010,41017"). Empty for an empty code.
// Throws std::invalid_argument for a code that cannot be stepped.
std::string OccurrenceList(std::string_view code, util::Date seriesStart, util::Date seriesEnd,
                           CancelledDates cancelled);

// The two-letter weekday names ("Mo", "We") of the dates of OccurrenceList, in date order,
// each once: "MoWe".
std::string OccurrenceWeekdays(std::string_view code, util::Date seriesStart, util::Date seriesEnd,
                               CancelledDates cancelled);

}  // namespace engine
