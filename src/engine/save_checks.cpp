// The refusals of a save: resource, contact, dates, times, attendee count, permission,
// equipment, availability, resource conflicts, capacity and attendee conflicts, in this order.
#include "engine/save_checks.h"

#include <algorithm>
#include <vector>

#include "config/config.h"
#include "data/availability.h"
#include "db/connection.h"
#include "engine/conflicts.h"
#include "engine/schedule.h"
#include "util/calendar.h"
#include "util/text.h"
#include "util/translate.h"

namespace engine {
namespace {

using util::Date;
using util::TranslateText;

// Matches the name exactly and takes a null answer to mean that no row was found. Both phases of
// the save call this, once before the write lock and once under it.
bool resourceExists(TSchedule& engine) {
  return !engine.connection()
              .queryValue("SELECT Resource FROM Resources WHERE Resource=?", {db::Value(engine.Resource)})
              .isNull();
}

std::string noLongerExists(const TSchedule& engine) {
  return TranslateText("Cannot create a booking because this resource no longer exists:") + " " + engine.Resource;
}

// Two-letter names ("MoWe") of the weekdays of `dates`, each once.
std::string weekdayNames(const std::vector<Date>& dates, int shift) {
  // A name is added only when it is not yet in the text, so a daily series yields at most seven
  // names. `shift` moves each date before its weekday is taken: a Monday with shift 1 gives the
  // name of Tuesday.
  std::string names;
  for (const Date date : dates) {
    const std::string name = util::DayNamePrefix(date.addDays(shift).weekday(), 2);
    if (names.find(name) == std::string::npos) names += name;
  }
  return names;
}

// True when an unavailable period of the resource meets an occurrence. An occurrence
// past midnight is tested as its evening on its own date and its morning on the next.
bool unavailable(TSchedule& engine) {
  std::vector<Date> cancelled;
  // A new booking has EditID -1 and so no stored cancellations. For a change, dates already
  // cancelled must not count, or a closed day the booking no longer uses would refuse the save.
  if (engine.EditID > 0) {
    auto query = engine.connection().prepare("SELECT RecurDate FROM Recur WHERE ID=?");
    query->bind(1, engine.EditID);
    while (query->step()) cancelled.push_back(query->column(0).asDate());
    // The query asks for no order, so the dates are sorted before they are handed on.
    std::sort(cancelled.begin(), cancelled.end());
  }
  const std::vector<Date> dates = bookingOccurrences(engine.Freq, engine.SeriesStart, engine.SeriesEnd, cancelled);
  // Without this return, front() and back() below would be called on an empty vector. A series
  // with no occurrence left cannot meet an unavailable period.
  if (dates.empty()) return false;
  db::Connection& db = engine.connection();
  const util::Time from = engine.BookStart.time();
  const util::Time to = engine.BookEnd.time();
  // Only the times of day are compared, so equal times count as one day. A booking from 22:00 to
  // 02:00 goes on to the split below: 22:00 to the last millisecond of each date, then midnight to
  // 02:00 with the weekdays and both range ends moved on by one day.
  if (!(to < from)) {
    return data::IsUnavailable(db, engine.Resource, weekdayNames(dates, 0), dates.front(), dates.back(), from, to);
  }
  // The last millisecond of a day: 24 * 60 * 60 * 1000 - 1.
  const util::Time lastMoment(86'399'999);
  return data::IsUnavailable(db, engine.Resource, weekdayNames(dates, 0), dates.front(), dates.back(), from,
                             lastMoment) ||
         data::IsUnavailable(db, engine.Resource, weekdayNames(dates, 1), dates.front().addDays(1),
                             dates.back().addDays(1), util::Time(), to);
}

}  // namespace

std::optional<std::string> refusalBeforeLock(TSchedule& engine) {
  const config::TConfig& config = engine.configuration();
  const TMeetRec& booking = engine.MeetRec;
  // The field may hold the translated list entry instead of a name. Testing this first gives the
  // user the hint to select a resource, where the next check would report it as no longer
  // existing.
  if (engine.Resource.empty() || engine.Resource == TranslateText("Find available")) {
    return TranslateText("Cannot create a booking unless a resource is selected");
  }
  if (!resourceExists(engine)) return noLongerExists(engine);
  if (config.Contact && booking.Contact.empty()) {
    return TranslateText("Cannot create a booking unless the contact name is entered");
  }
  // Code "s" is exempt, and an end date of day 0 counts as not given. Equal dates pass.
  if (booking.Freq != "s" && booking.EndDate != Date() && booking.StartDate > booking.EndDate) {
    return TranslateText("Cannot have an end date earlier than booking date");
  }
  // With DayWrapsMidnight on, an end before the start is accepted here and `unavailable` treats it
  // as running into the next day. Equal times pass under either setting.
  if (!config.DayWrapsMidnight && booking.StartTime > booking.EndTime) {
    return TranslateText("Cannot have a start time earlier than the end time");
  }
  // A list counted as 500 entries passes and 501 is refused, which bounds the work
  // attendeesConflict does later under the lock.
  if (const int attendees = util::CountFields(booking.Attendees, ','); attendees > kMaxAttendees) {
    return TranslateText("Cannot create a booking with more than") + " " + std::to_string(kMaxAttendees) + " " +
           TranslateText("attendees; this one lists") + " " + std::to_string(attendees) + ".";
  }
  if (!engine.CanBookResource(engine.Resource)) {
    return TranslateText("You do not have permission to book the resource: " + engine.Resource);
  }
  return std::nullopt;
}

std::optional<std::string> conflictRefusal(TSchedule& engine) {
  const config::TConfig& config = engine.configuration();
  const TMeetRec& booking = engine.MeetRec;
  // Checked again under the lock: a resource deleted since the page listed it would
  // otherwise be booked without its level, capacity or contacts.
  if (!resourceExists(engine)) return noLongerExists(engine);
  // The guard looks at the booking's Equipment, but EquipmentConflict reads the items from
  // ResourceItems, so a caller has to fill both.
  if (!booking.Equipment.empty() && engine.EquipmentConflict()) {
    return TranslateText("Equipment cannot be booked due to time conflict with equipment booked to resource") + " " +
           engine.ConflictDetail;
  }
  if (unavailable(engine)) return engine.Resource + " " + TranslateText("is not available at this time.");
  engine.SeriesStart = booking.StartDate;
  engine.SeriesEnd = booking.EndDate;
  // AllowDoubleBooking turns off this test and the attendee test below. Equipment, availability
  // and capacity are still enforced.
  if (!config.AllowDoubleBooking && engine.ResourceConflict()) {
    return TranslateText("Resource cannot be booked due to time conflict with resource") + " " + engine.ConflictDetail;
  }
  const std::int32_t capacity = engine.ResourceCapacity(engine.Resource);
  // Attendance equal to the capacity passes: with 12 places, 12 people fit and 13 are refused. A
  // capacity of 0 refuses every positive attendance.
  if (capacity < booking.Attendance) {
    engine.ConflictDetail = engine.Resource + " " + TranslateText("can only accomodate a maximum of") + " " +
                            std::to_string(capacity) + " " + TranslateText("people.");
    // SaveBooking clears this flag before the checks, so after a refusal it tells a caller whether
    // capacity was the reason.
    engine.CapacityRefused = true;
    return TranslateText("Resource cannot be booked because") + " " + engine.ConflictDetail;
  }
  if (!config.AllowDoubleBooking && engine.attendeesConflict(booking.Attendees)) {
    return TranslateText("Resource cannot be booked due to attendee time conflict with resource") + " " +
           engine.ConflictDetail;
  }
  return std::nullopt;
}

}  // namespace engine
