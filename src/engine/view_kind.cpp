// The table of views.
#include "engine/view_kind.h"

#include <algorithm>

#include "util/calendar.h"

namespace engine {
namespace {

using C = ViewColumns;
using S = ViewSpan;
using R = ViewResourceSet;
using G = ViewGrid;

// Rows are filled by position, so each must follow ViewKind's field order; the two closing flags
// are both bool, and swapping them would still compile. Codes must stay unique, because viewKindOf
// takes the first match, and viewKinds hands the rows out in this order.
constexpr ViewKind kViews[] = {
    // code, menu entry, caption, shortcut, tool button, columns, span, resources, grid, unavailable, needs RAAG
    {kDayViewCode, "", "", "", {}, C::kDay, S::kDay, R::kChosen, G::kTimes, true, false},
    {"W", "mnuWAAG", "&Week at a Glance", "Alt+W", {"btnWAAG", "Week At A Glance View", "./Files/cal-week.gif"},
     C::kDays, S::kWeek, R::kChosen, G::kTimes, true, false},
    {"K", "mnuKAAG", "Weekda&ys at a Glance", "Alt+K", {}, C::kDays, S::kWeekdays, R::kChosen, G::kTimes, true, false},
    {"R", "mnuRAAG", "Re&sources at a Glance", "Alt+R",
     {"btnRAAG", "Resources At A Glance View", "./Files/cal-resources.gif"}, C::kResources, S::kDay, R::kGlanceList,
     G::kTimes, true, false},
    {"E", "mnuEAAG", "R&esources this Week", "Alt+E", {}, C::kResourceDays, S::kWeek, R::kGlanceList, G::kTimes, true,
     true},
    {"M", "mnuMAAG", "Mo&nth at a Glance", "Alt+M", {"btnMAAG", "Month At A Glance View", "./Files/cal-month.gif"},
     C::kMonth, S::kMonth, R::kChosen, G::kMonth, false, false},
    {"O", "mnuOAAG", "Res&ources this Month", "", {}, C::kMonth, S::kMonth, R::kWholeList, G::kMonth, false, false},
    {kAllResourcesCode, "", "", "", {}, C::kDay, S::kGiven, R::kWholeList, G::kTimes, false, false},
    {kOneResourceCode, "", "", "", {}, C::kDay, S::kGiven, R::kChosen, G::kTimes, false, false},
};

// Kept outside kViews so that viewKinds doesn't list it. Its code is empty, so a caller can tell
// it from the "N" row.
constexpr ViewKind kUnknownView{"", "", "", "", {}, C::kDay, S::kDay, R::kChosen, G::kTimes, false, false};

}  // namespace

util::Date ViewKind::firstDate(util::Date date) const {
  switch (span) {
    case S::kWeek:
      return util::WeekdayOnOrBefore(1, date);
    case S::kWeekdays:
      // Counting from Sunday keeps both week spans on the same week: Saturday the 14th gives
      // Monday the 9th, but Sunday the 15th gives Monday the 16th, a first date after `date`
      // itself.
      return util::WeekdayOnOrBefore(1, date).addDays(1);
    case S::kMonth:
      return util::Date::fromYmd(date.year(), date.month(), 1);
    case S::kDay:
    case S::kGiven:
      break;
  }
  return date;
}

// Takes the day shown, not the result of firstDate, and works out the week's start again from it.
util::Date ViewKind::lastDate(util::Date date) const {
  switch (span) {
    case S::kWeek:
      return firstDate(date).addDays(6);
    case S::kWeekdays:
      // Monday plus 4 is Friday, so a Saturday or Sunday passed in lies outside its own range.
      return firstDate(date).addDays(4);
    case S::kMonth:
      return util::LastDayOfMonth(date.year(), date.month());
    case S::kDay:
    case S::kGiven:
      break;
  }
  return date;
}

std::span<const ViewKind> viewKinds() { return kViews; }

// The match is exact, case included. The reference is to a constant of static storage, so it may
// be kept.
const ViewKind& viewKindOf(std::string_view code) {
  const auto found = std::find_if(std::begin(kViews), std::end(kViews),
                                  [code](const ViewKind& view) { return view.code == code; });
  return found == std::end(kViews) ? kUnknownView : *found;
}

}  // namespace engine
