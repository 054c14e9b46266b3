// Overlap of occurrence spans and the merged walk of two occurrence streams.
#include "engine/conflicts.h"

#include <algorithm>

namespace engine {
namespace {

using util::Date;

constexpr std::int64_t kDay = 86'400'000;

// The first date of one series (already positioned by `window`) that meets `saved`.
std::optional<Date> firstMeetingInSeries(const RecurrenceStep& step, const SeriesWindow& window,
                                         CancelledDates cancelled, std::span<const Date> saved,
                                         OverlapOffsets offsets) {
  std::size_t next = 0;  // first saved date not yet left behind
  std::optional<Date> at = firstOccurrenceIn(step, window, cancelled);
  while (at) {
    const Date stored = *at;
    while (next < saved.size() && saved[next] < stored.addDays(-1)) ++next;
    if (next == saved.size()) return std::nullopt;
    for (std::size_t i = next; i < saved.size() && saved[i] <= stored.addDays(1); ++i) {
      if (offsets.allows(stored.daysUntil(saved[i]))) return stored;
    }
    // The earliest stored date that could still meet saved[next]; jump there when it lies ahead.
    const Date target = saved[next].addDays(-1);
    if (target > stored) {
      SeriesWindow rest = window;
      rest.seriesStart = stored;  // stepping on from an occurrence keeps the series' own dates
      rest.rangeStart = std::max(window.rangeStart, target);
      at = firstOccurrenceIn(step, rest, cancelled);
    } else {
      at = nextOccurrenceIn(stored, step, window, cancelled);
    }
  }
  return std::nullopt;
}

}  // namespace

OccurrenceSpan occurrenceSpanOf(util::Time start, util::Time end) {
  OccurrenceSpan span{start.millis(), end.millis()};
  if (end < start) span.end += kDay;
  return span;
}

OverlapOffsets overlapOffsetsOf(OccurrenceSpan stored, OccurrenceSpan saved) {
  auto overlapsAt = [&](std::int64_t offset) {
    const std::int64_t start = saved.start + offset * kDay;
    const std::int64_t end = saved.end + offset * kDay;
    return stored.start < end && start < stored.end;
  };
  return {overlapsAt(-1), overlapsAt(0), overlapsAt(1)};
}

std::vector<Date> bookingOccurrences(std::string_view freq, Date seriesStart, Date seriesEnd,
                                     CancelledDates cancelled) {
  if (freq == "s") {
    if (std::binary_search(cancelled.begin(), cancelled.end(), seriesStart)) return {};
    return {seriesStart};
  }
  return seriesDates(freq, seriesStart, seriesEnd, cancelled);
}

std::optional<Date> firstMeetingOccurrence(const Recurrence& rule, const SeriesWindow& window, CancelledDates cancelled,
                                           std::span<const Date> saved, OverlapOffsets offsets) {
  if (saved.empty() || !offsets.any()) return std::nullopt;
  std::optional<Date> earliest;
  auto consider = [&](const SeriesWindow& series) {
    const auto found = firstMeetingInSeries(rule.step, series, cancelled, saved, offsets);
    if (found && (!earliest || *found < *earliest)) earliest = found;
  };
  if (!rule.dayMask) {
    consider(window);
    return earliest;
  }
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if ((*rule.dayMask & (1 << (weekday - 1))) == 0) continue;
    SeriesWindow series = window;
    series.seriesStart = weekdaySeriesStart(window.seriesStart, weekday);
    consider(series);
  }
  return earliest;
}

}  // namespace engine
