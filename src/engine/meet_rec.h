// TMeetRec: one booking as the engine sees it, with every text cut to the width of
// the column it is stored in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/bounded_text.h"
#include "util/date.h"

namespace engine {

struct TMeetRec {
  util::Date StartDate;       // date of the first occurrence
  util::DateTime StartTime;   // start of the first occurrence
  util::DateTime EndTime;     // end of the first occurrence; the next day when it runs past midnight
  BoundedText<15> Resource;   // resource or resource block booked
  BoundedText<250> Topic;     // stored in Bookings.Description
  BoundedText<50> Contact;
  BoundedText<15> Extension;  // looked up from the contact when a stored booking is loaded
  BoundedText<15> LoginID;    // who made the booking
  BoundedText<250> Notes;
  std::string Attendees;      // names separated by ","; no limit
  BoundedText<100> Equipment; // equipment resource names separated by ";"
  BoundedText<100> Catering;
  BoundedText<1> Status;      // "Q" requested, "P" approved, or another status code
  BoundedText<10> Freq;       // recurrence code
  std::int32_t Color = 0;     // 0 means none
  util::Date EndDate;         // last date on which an occurrence may start (inclusive)
  std::int32_t Attendance = 0;
  double TimeLength = 0;      // hours wanted; only for a waiting-list request turned into a booking
};

}  // namespace engine
