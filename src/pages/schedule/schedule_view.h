// The schedule page's arithmetic, apart from the page: the planner's rows for the
// scheduler day, column captions, item slots, the text colour on an item, and date
// navigation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"
#include "web/planner/planner_geometry.h"

namespace config {
class TConfig;
}

namespace pages {

// The last entry of the resource pull-down, which stands for no resource in particular.
inline constexpr const char* kFindAvailable = "Find available";

// Whether the view of code `view` (GridState) shows a month, or weekdays as columns; the
// view table (engine/view_kind.h) says.
bool IsMonthView(std::string_view view);
bool IsWeekView(std::string_view view);

// The planner's rows for the scheduler day of `config` in `view`.
struct PlannerLayout {
  web::PlannerRows rows;
  int sidebarWidth = 64;
};
// A time's slot: (hours × 60 + minutes) div interval; 0 when the interval is 0.
int SlotOf(util::Time time, int interval);
PlannerLayout PlannerLayoutFor(const config::TConfig& config, std::string_view view);

// Start and end slot of an item, counted from the scheduler day's start (the start slot
// from 1). Equal slots mean the item fills one row, so its body goes on one line.
struct ItemSlots {
  int start = 1;
  int end = 0;
};
ItemSlots ItemSlotsFor(const config::TConfig& config, util::Time start, util::Time end);

// "Mon - 13": the first three letters of the day name, " - ", the day of the month.
std::string DayCaption(util::Date date);
// "Mon - 3" for the month views: the day name and the month number.
std::string MonthCaption(util::Date date);

// White (0xFFFFFF) or black (0) text on an item of colour 0x00BBGGRR.
std::int32_t FontColorFor(std::int32_t color);

// The date after (forward) or before a step of the view: 7 days in the week views, a
// calendar month in the month views (util::Date::addMonths; the date stays put at the
// calendar's first or last month), one day otherwise.
util::Date stepDate(std::string_view view, util::Date date, bool forward);

// The date a column captioned `caption` ("Mon - 13") stands for, in the weeks around
// `sessionDate`: the caption's day in the month of `sessionDate`, or of the month before
// or after when the day lies more than ten days away. `sessionDate` when the caption has no number.
util::Date DateFromColumnCaption(std::string_view caption, util::Date sessionDate);

}  // namespace pages
