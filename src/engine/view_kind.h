// The schedule's views, one row each: the one-letter code held in GridState, the menu
// entry and tool button that switch to it, its columns, the dates and resources it
// expands, and the planner grid it needs. Everything that asks "which view is this?"
// reads this table.
#pragma once

#include <span>
#include <string_view>

#include "util/date.h"

namespace engine {

// How the columns of the schedule are made.
enum class ViewColumns {
  kDay,           // one column: the day shown
  kDays,          // one per day of the date range
  kResources,     // one per resource expanded, all on the day shown
  kResourceDays,  // one group per resource expanded, a column per day of the range in each
  kMonth,         // one column holding the month's days as rows
};

// The dates a view expands around the day shown.
enum class ViewSpan {
  kDay,       // the day itself
  kWeek,      // Sunday to Saturday of its week
  kWeekdays,  // Monday to Friday of its week
  kMonth,     // the first to the last day of its month
  kGiven,     // whatever RangeStart..RangeEnd the caller set (search and reports)
};

// The resources a view expands (ViewResources).
enum class ViewResourceSet {
  kChosen,      // the one resource chosen (TSchedule::Resource)
  kGlanceList,  // the category's list, limited to table RAAG when LimitRAAG is on
  kWholeList,   // the category's list; LimitRAAG plays no part
};

// The planner grid a view needs: rows of times (a day grid or a list of times, as the
// interval allows) or the days of a month.
enum class ViewGrid { kTimes, kMonth };

// A view's tool button on the schedule page.
struct ViewToolButton {
  std::string_view name;   // control name, e.g. "btnWAAG"
  std::string_view hint;
  std::string_view image;  // address under the web server's Files folder
};

struct ViewKind {
  std::string_view code;      // as held in GridState
  std::string_view menuItem;  // the View menu's entry ("mnuWAAG"); empty when the menu has none
  std::string_view caption;   // that entry's caption, with its "&" accelerator
  std::string_view shortcut;  // its key ("Alt+W"); empty when none
  ViewToolButton tool;        // empty name when the tool bar has no button for it
  ViewColumns columns;
  ViewSpan span;
  ViewResourceSet resources;
  ViewGrid grid;
  // Whether the expansion adds the resources' unavailable periods, for every day of the range.
  bool unavailablePeriods;
  // Whether switching to the view is refused while LimitRAAG is on and table RAAG is empty.
  bool needsGlanceTable;

  bool isMonthView() const { return grid == ViewGrid::kMonth; }
  // Columns are days of a week: a step moves a week, and a column's caption names its date.
  bool isWeekView() const { return span == ViewSpan::kWeek || span == ViewSpan::kWeekdays; }
  // A month of several resources shares one column, so each item names its resource.
  bool itemsNameResource() const { return columns == ViewColumns::kMonth && resources != ViewResourceSet::kChosen; }
  // The first and last date the view expands around `date`; `date` alone for kDay and kGiven.
  util::Date firstDate(util::Date date) const;
  util::Date lastDate(util::Date date) const;
};

// The view the schedule falls back to when a view is switched off, and the two views the
// search and report drivers set while they expand.
inline constexpr std::string_view kDayViewCode = "N";
inline constexpr std::string_view kAllResourcesCode = "A";
inline constexpr std::string_view kOneResourceCode = "S";

// Every view, the schedule page's in their menu order, then the drivers' two.
std::span<const ViewKind> viewKinds();

// The row of `code`; a code of no row (a hand-edited settings file) gets a day view of the
// chosen resource without unavailable periods.
const ViewKind& viewKindOf(std::string_view code);

}  // namespace engine
