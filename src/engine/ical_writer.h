// Writing bookings as iCalendar text: escaping, line folding, and each recurrence code as the
// RRULE, RDATE and EXDATE lines that give exactly the dates the expansion gives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"

namespace engine {

// `text` as an iCalendar TEXT value: "\", ";" and "," escaped, every line break (CR LF, CR
// or LF) written "\n"; other control characters but the tab are left out.
std::string escapeIcalText(std::string_view text);

// One content line folded at 75 octets (continuations start with a blank and hold 74),
// never inside a UTF-8 sequence, each piece ended with CR LF.
std::string foldIcalLine(std::string_view line);

// How a booking's dates are written. Either a rule (with DTSTART on `first`), or, where no
// rule gives the code's dates exactly, the dates themselves (`listed`, cancelled ones left
// out, only those inside the period asked for). `first` is the DTSTART date; none when the
// booking has no date to show.
struct IcalRecurrence {
  std::optional<util::Date> first;
  std::string rule;                // "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE" without UNTIL; empty: none
  std::vector<util::Date> listed;  // RDATE dates (besides `first`) when there is no rule
};

// The recurrence lines of a booking of `code` from `startDate` to `seriesEnd` (inclusive),
// with the dates listed only from `from` to `to` where no rule fits. An invalid code gives
// no date. See the mapping in ical_writer.cpp.
IcalRecurrence icalRecurrenceOf(std::string_view code, util::Date startDate, util::Date seriesEnd,
                                std::span<const util::Date> cancelled, util::Date from, util::Date to);

// One booking as a VEVENT.
struct IcalBooking {
  std::int64_t id = 0;
  std::string code;  // Bookings.Freq
  util::Date startDate;
  util::Date seriesEnd;  // last date an occurrence may start on (StartDate for "s")
  util::Time start;      // times of day, whole minutes
  util::Time end;
  int extraDays = 0;                  // 1 when the booking ends past midnight
  std::vector<util::Date> cancelled;  // ascending
  std::string topic;
  std::string resource;
  std::string notes;
  bool tentative = false;  // awaiting approval
  util::DateTime stamp;    // UTC: DTSTAMP and LAST-MODIFIED
  int sequence = 0;
};

struct IcalCalendarHead {
  std::string host;       // the second half of every UID
  std::string zoneId;     // TZID of every time
  std::string vtimezone;  // the VTIMEZONE component, folded, with CR LF line ends
  // The UTC time of a local wall-clock time of the zone (for UNTIL).
  std::function<util::DateTime(util::DateTime local)> toUtc;
  util::Date from;  // the period of the feed (inclusive)
  util::Date to;
};

// The whole VCALENDAR (METHOD:PUBLISH); bookings without a date to show are left out.
std::string writeIcalCalendar(const IcalCalendarHead& head, std::span<const IcalBooking> bookings);

}  // namespace engine
