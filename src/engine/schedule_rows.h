// The rows of the schedule page: the view's occurrences with their bookings' columns, and
// each row's colour, capacity and attendance total worked out in one pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/schedule_item_text.h"
#include "util/date.h"

namespace engine {

class TSchedule;

struct ScheduleRow : ScheduleItemRow {
  util::Date MeetingDate;
  std::int32_t Color = 0;       // the booking's colour, else its resource's, topic's or booker's; 0 for none
  std::int32_t Attendance = 0;  // the booking's
  // The attendance of every booking shown on the same date at an overlapping time, this
  // one included; 0 when this booking has none.
  std::int32_t TotalAttendance = 0;
  std::int32_t Capacity = 0;    // ResourceCapacity of the row's resource
  std::string LoginID;          // the booker; empty for an unavailable period
};

// The rows the expansion of the schedule gives (see TSchedule::Expand: the same fields,
// the same rows as its scratch rows of purpose kSchedule) in order of start, resource and
// booking, each with its booking's columns (an unavailable period has ID -1 and no
// booking). They go straight to the page, not through the scratch table. Reads the
// colours of resources, topics and logins and the capacities once per call, not once per row.
std::vector<ScheduleRow> scheduleRows(TSchedule& engine);

}  // namespace engine
