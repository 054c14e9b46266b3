// TSchedule: recurrence operations over the engine's fields, and the block questions.
#include "engine/schedule.h"

#include <algorithm>

#include "config/config.h"
#include "data/blocks.h"
#include "db/connection.h"
#include "engine/occurrences.h"
#include "engine/recurrence.h"

namespace engine {

using util::Date;

TSchedule::TSchedule(db::Connection& db, config::TConfig& config) : db_(db), config_(config) {}

// The `engine::` prefix picks the free function; without it the name would resolve to this member
// and call itself forever.
void TSchedule::NextDate(Date& date, std::string_view code) { engine::NextDate(date, code); }

// A kept list answers any window inside the one it was read for: dates read for 1 to 30 April also
// serve 10 to 30 April. The result may therefore hold dates before `from` or after `to`. The
// reference is to the cache itself, so a later call that reads anew changes its contents.
const std::vector<Date>& TSchedule::cancelledDates(Date from, Date to) {
  if (cancelled_.valid && cancelled_.id == CurrentID && cancelled_.from <= from && to <= cancelled_.to) {
    return cancelled_.dates;
  }
  cancelled_ = {CurrentID, from, to, true, {}};
  // A booking without a stored ID, or a window that ends before it starts, gets the empty list
  // without a query.
  if (CurrentID <= 0 || to < from) return cancelled_.dates;
  auto query = db_.prepare("SELECT RecurDate FROM Recur WHERE ID=? AND RecurDate>=? AND RecurDate<=?");
  query->bind(1, CurrentID);
  query->bind(2, from);
  query->bind(3, to);
  while (query->step()) cancelled_.dates.push_back(query->column(0).asDate());
  std::sort(cancelled_.dates.begin(), cancelled_.dates.end());
  return cancelled_.dates;
}

// Starts an iteration and must come before NextOccurrence, which continues from the CurrentDate
// set here. The code is decoded first, so an invalid one throws before the iterator's state is
// touched.
Date TSchedule::FirstOccurrence() {
  const RecurrenceStep step = decodeStep(Freq);
  cancelled_.valid = false;  // rows of Recur may have changed since the last iteration
  const SeriesWindow window{SeriesStart, SeriesEnd, RangeStart, RangeEnd};
  // Reads the cancelled dates for the whole rest of the iteration at once, up to the earlier of
  // the two ends. The later NextOccurrence calls ask for ever smaller parts of this window and are
  // served without another query.
  const auto first = firstOccurrenceIn(step, window, cancelledDates(RangeStart, std::min(SeriesEnd, RangeEnd)));
  // Past every date when there is none, so that NextOccurrence finds none either.
  CurrentDate = first.value_or(kPastLastDate);
  return first.value_or(Date());
}

// Does not drop the cached dates, so a cancellation stored during an iteration can stay unseen
// until FirstOccurrence runs again.
Date TSchedule::NextOccurrence() {
  const RecurrenceStep step = decodeStep(Freq);
  const SeriesWindow window{SeriesStart, SeriesEnd, RangeStart, RangeEnd};
  // The end marker is not moved any further, so calls after the last occurrence keep returning day
  // 0.
  const Date from = CurrentDate < kPastLastDate ? CurrentDate.addDays(1) : kPastLastDate;
  const auto next = nextOccurrenceIn(CurrentDate, step, window, cancelledDates(from, std::min(SeriesEnd, RangeEnd)));
  CurrentDate = next.value_or(kPastLastDate);
  return next.value_or(Date());
}

std::string TSchedule::OccurrenceList() {
  if (Freq.empty()) return {};
  cancelled_.valid = false;
  // A weekday's series may start up to six days before SeriesStart.
  return engine::OccurrenceList(Freq, SeriesStart, SeriesEnd, cancelledDates(SeriesStart.addDays(-6), SeriesEnd));
}

std::string TSchedule::OccurrenceWeekdays() {
  if (Freq.empty()) return {};
  // Drops the cache and reads the same window as OccurrenceList, so both work from the
  // cancellations as stored at the time of the call.
  cancelled_.valid = false;
  return engine::OccurrenceWeekdays(Freq, SeriesStart, SeriesEnd,
                                    cancelledDates(SeriesStart.addDays(-6), SeriesEnd));
}

FreqDescription TSchedule::DescribeFreq(std::string_view code) { return engine::DescribeFreq(code); }

std::string TSchedule::WeekdayNames(std::string_view mask) { return engine::WeekdayNames(mask); }

std::string TSchedule::DescribeOccurrence(std::string_view dayNumber, std::string_view code,
                                          std::string_view prefix) const {
  return engine::DescribeOccurrence(dayNumber, code, prefix, config_.locale);
}

bool TSchedule::IsValidFreq(std::string_view code) { return engine::IsValidFreq(code); }

// Freq and SeriesStart must be set before the call. For "s" the chosen date is ignored, even when
// it is given.
Date TSchedule::EndDateFor(Date chosen) const {
  if (Freq == "s") return SeriesStart;
  return chosen != Date() ? chosen : config_.DefaultRecurEndDate();
}

// Like the other block questions, this loads the blocks file on each call, so a loop over many
// resources loads it each time.
std::string TSchedule::ResourceCondition(std::string_view resource, bool withMembers) {
  return data::BlockFile::load(config_).ResourceCondition(resource, withMembers, db_.dialect());
}

std::string TSchedule::BlockOf(std::string_view resource) { return data::BlockFile::load(config_).BlockOf(resource); }

std::vector<std::string> TSchedule::BlockMembers(std::string_view block) {
  return data::BlockFile::load(config_).BlockMembers(block);
}

bool TSchedule::IsBlock(std::string_view name) { return data::BlockFile::load(config_).IsBlock(name); }

bool TSchedule::BlockInCategory(std::string_view block, std::string_view category) {
  return data::BlockInCategory(db_, data::BlockFile::load(config_), block, category);
}

}  // namespace engine
