// The row of the schedule page a schedule item text is built from: the scratch row of
// the occurrence joined to its booking.
#pragma once

#include <cstdint>
#include <string>

#include "util/date.h"

namespace engine {

struct ScheduleItemRow {
  std::int64_t ID = 0;  // the booking; -1 for an unavailable period
  std::string Description;
  std::string Contact;
  std::string Resource;  // the resource whose schedule shows the row
  std::string Attendees;
  std::string Catering;
  std::string Notes;
  util::DateTime StartTime;
  util::DateTime EndTime;
};

}  // namespace engine
