// Occurrence iteration over one series and the occurrence lists built on it.
#include "engine/occurrences.h"

#include <algorithm>
#include <vector>

#include "util/calendar.h"

namespace engine {
namespace {

using util::Date;

// The binary search relies on the list being ascending; in an unsorted one a cancelled date could
// be missed and shown as an occurrence.
bool isCancelled(CancelledDates cancelled, Date date) {
  return !cancelled.empty() && std::binary_search(cancelled.begin(), cancelled.end(), date);
}

Date lastAllowed(const SeriesWindow& window) { return std::min(window.seriesEnd, window.rangeEnd); }

}  // namespace

std::optional<Date> firstOccurrenceIn(const RecurrenceStep& step, const SeriesWindow& window,
                                      CancelledDates cancelled) {
  // Whichever ends first, series or range, bounds the result, so a series that starts after it is
  // dismissed before any stepping.
  const Date limit = lastAllowed(window);
  if (window.seriesStart > limit) return std::nullopt;
  Date at = firstOnOrAfter(window.seriesStart, step, window.rangeStart, limit);
  while (at <= window.rangeEnd && isCancelled(cancelled, at)) {
    const Date next = stepDate(at, step);
    // A step that does not advance, such as an interval of 0, would otherwise keep this loop on
    // the same cancelled date forever.
    if (next <= at) return std::nullopt;
    at = next;
  }
  // Catches both a jump that overshot the limit and a walk over cancelled dates that ran past it.
  if (at > limit) return std::nullopt;
  return at;
}

std::optional<Date> nextOccurrenceIn(Date current, const RecurrenceStep& step, const SeriesWindow& window,
                                     CancelledDates cancelled) {
  const Date limit = lastAllowed(window);
  Date at = current;
  // Steps before testing, so `current` itself is never returned.
  do {
    const Date next = stepDate(at, step);
    if (next <= at) return std::nullopt;
    at = next;
  } while (at <= limit && isCancelled(cancelled, at));
  if (at > limit) return std::nullopt;
  return at;
}

// Weekdays run from 1 for Sunday to 7 for Saturday. From a Wednesday (4), weekday 2 gives the
// Monday two days earlier and weekday 6 the Friday two days later.
Date weekdaySeriesStart(Date startDate, int weekday) { return startDate.addDays(weekday - startDate.weekday()); }

std::vector<Date> seriesDates(std::string_view code, Date seriesStart, Date seriesEnd, CancelledDates cancelled) {
  std::vector<Date> dates;
  if (code.empty()) return dates;
  const Recurrence rule = decodeRecurrence(code);
  // The period is the series itself; a weekday series may start before seriesStart, and its
  // own first day is where its period begins.
  const SeriesWindow window{seriesStart, seriesEnd, std::min(seriesStart, weekdaySeriesStart(seriesStart, 1)),
                            seriesEnd};
  // With a weekday mask the visits come one weekday at a time: "w1-10" (bits 2 and 8) yields all
  // its Mondays, then all its Wednesdays. Hence the sort, which must also precede unique, since
  // that only drops equal neighbours.
  forEachOccurrence(rule, window, cancelled, [&](Date d) { dates.push_back(d); });
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  return dates;
}

std::string OccurrenceList(std::string_view code, Date seriesStart, Date seriesEnd, CancelledDates cancelled) {
  std::string text;
  for (Date d : seriesDates(code, seriesStart, seriesEnd, cancelled)) {
    if (!text.empty()) text += ',';
    text += std::to_string(d.dayNumber());
  }
  return text;
}

std::string OccurrenceWeekdays(std::string_view code, Date seriesStart, Date seriesEnd, CancelledDates cancelled) {
  std::string text;
  for (Date d : seriesDates(code, seriesStart, seriesEnd, cancelled)) {
    const std::string name = util::DayNamePrefix(d.weekday(), 2);
    // Names stand in order of first appearance, not of the week: for Mondays and Wednesdays with
    // the first Monday cancelled, the text is "WeMo".
    if (text.find(name) == std::string::npos) text += name;
  }
  return text;
}

}  // namespace engine
