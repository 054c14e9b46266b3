// The planner's rows: how times and days map to cells and back, and how overlapping items
// share a column in lanes. Pure arithmetic, shared by the control and its tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "util/date.h"

namespace web {

// Day: one row per `unit` minutes from slot `displayStart` to slot `displayEnd`.
// TimeList: one row per entry of a list of times. Month: one row per day of a month.
enum class PlannerType { kDay, kMonth, kTimeList };

// A stretch of rows in one column: rows begin up to (not including) end.
struct PlannerCells {
  int column = 0;
  int begin = 0;
  int end = 1;
  bool operator==(const PlannerCells&) const = default;
};

// Where an item is drawn, in rows counted from the top of the grid, fractions included: a
// booking from 9:00 to 9:45 in rows of 45 minutes that start at 8:45 runs from 1.33 to 2.33.
struct PlannerSpan {
  double begin = 0;
  double end = 1;
};

// What the rows of a planner stand for.
struct PlannerRows {
  PlannerType type = PlannerType::kDay;
  int unit = 30;          // minutes per row (day type); the length of the last time-list row
  int displayStart = 0;   // slot of the first row (day type)
  int displayEnd = 47;    // slot of the last row, inclusive (day type)
  // Time-list rows: each entry's date counts extra days (Date(1) = the next day).
  std::vector<util::DateTime> timeList;
  util::Date month;       // first day of the month shown (month type)

  // Number of rows; at least 1.
  int count() const;
  // The time a row starts at, as a day count plus a time of day: day type (row + displayStart)
  // × unit minutes, folded into days; time list: the row's entry (zero past its end); month:
  // the row's day. Throws std::invalid_argument for a negative row.
  util::DateTime cellToDateTime(int row) const;
  // The rows an item from `start` to `end` covers, clamped into the grid and at least one
  // row long. `start` and `end` are the item's own date-times (never day counts or row
  // numbers). Day and time-list types read the times of day (an end on a later day counts
  // on from the start's day; a start before the first row counts as the next day when the
  // grid reaches past midnight). The month type reads the dates: the rows of the days from
  // the start's date to the end's date, where an end at midnight of a later day ends the day
  // before; dates outside the month shown are clamped to its first or last day.
  PlannerCells cellsOf(const util::DateTime& start, const util::DateTime& end) const;
  // The part of cellsOf(start, end) the item's own times fill: its top and bottom at its true
  // times, inside those cells. The whole cells where the times fall outside the grid or the
  // item is empty, and always in the month type.
  PlannerSpan spanOf(const util::DateTime& start, const util::DateTime& end) const;
  // The label of a row in the side bar.
  // Day and time list: "hh:nn" (24-hour) or "hh:nn AM"; month: the day of the month.
  std::string label(int row, bool twentyFourHour) const;

 private:
  // Minutes from the start's midnight to the row's start (day and time-list types).
  int rowMinutes(int row) const;
  // The first row whose start is after `minutes`, minus one; -1 before the first row.
  int rowAtMinutes(int minutes) const;
  // `minutes` (from the start's midnight) as a row with its fraction; below 0 before the
  // first row, count() or more after the last.
  double rowAt(int minutes) const;
  // Minutes from the start's midnight of an item's start and end, as the day types read them.
  std::pair<int, int> itemMinutes(const util::DateTime& start, const util::DateTime& end) const;
};

// Lane of each item in its column so that overlapping items stand side by side: `lane` is
// its place and `lanes` the width of the cluster of items overlapping it, transitively;
// `cluster` numbers the clusters of the column from the top.
struct PlannerLane {
  int lane = 0;
  int lanes = 1;
  int cluster = 0;
  bool operator==(const PlannerLane&) const = default;
};
// `cells` of the items of ONE column (any order); the answer is in the same order.
std::vector<PlannerLane> layOutLanes(const std::vector<PlannerCells>& cells);

}  // namespace web
