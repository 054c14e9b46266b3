// The booking editor's OK: the field checks in the order the user meets their messages,
// the recurrence code and dates, then one save per resource entered.
#include <stdexcept>

#include "config/config.h"
#include "data/availability.h"
#include "data/colours.h"
#include "data/lookups.h"
#include "engine/booking_rights.h"
#include "pages/booking/add_booking_page.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/user_session.h"
#include "util/calendar.h"
#include "util/encoding.h"
#include "util/text.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

// Turns the editor's controls into stored bookings once OK is pressed. The checks run first and
// collect what they read in this struct, so the later steps work from parsed values for dates,
// times, recurrence and attendance. Nothing is stored until the checks have passed for the whole
// resource list. After that the shared engine is loaded and asked to save once per resource, and
// its flags and message decide whether the loop goes on or the editor stays open.
struct TfrmAddBooking::Entered {
  std::vector<std::string> resources;
  util::Date date;
  util::Date until;  // day 0 when none was chosen, and for a one-time booking
  util::Time from, to;
  booking::FrequencyFields frequency;
  bool recurring = false;
  std::int32_t attendance = 0;
};

namespace {

using booking::FrequencyChoice;

// One millisecond short of the 86,400,000 in a day, so the evening half of an overnight booking
// stays on its own date.
const util::Time kLastMoment(86'399'999);

// Whether an unavailability entry of `resource` meets the booking's own times on its date;
// a booking past midnight is tested as its evening and the next day's morning.
bool unavailableAt(db::Connection& db, const std::string& resource, util::Date date, util::Time from, util::Time to) {
  const auto dayOf = [](util::Date d) { return util::DayNamePrefix(d.weekday(), 2); };
  if (from < to) return data::IsUnavailable(db, resource, dayOf(date), date, date, from, to);
  const util::Date next = date.addDays(1);
  return data::IsUnavailable(db, resource, dayOf(date), date, date, from, kLastMoment) ||
         data::IsUnavailable(db, resource, dayOf(next), next, next, util::Time(), to);
}

// An empty field counts as 0, so attendance is optional. Nullopt stands for text that is not a
// number, and the caller turns it into a message.
std::optional<std::int32_t> attendanceOf(const std::string& text) {
  if (text.empty()) return 0;
  if (!util::IsDigits(text)) return std::nullopt;
  try {
    return util::FirstInteger(text);
  } catch (const std::out_of_range&) {
    // Digits alone can still be too large for the integer; that is reported like any other bad
    // entry.
    return std::nullopt;
  }
}

// The separator goes in front of an entry once the text has content, so "A" and "B" give "A;B" and
// an empty list gives an empty string.
std::string joined(const std::vector<std::string>& entries, std::string_view separator) {
  std::string text;
  for (const std::string& entry : entries) text += (text.empty() ? "" : std::string(separator)) + entry;
  return text;
}

}  // namespace

void TfrmAddBooking::bitbtnOKClick() {
  // A booking opened for viewing leaves here, before any field is read or the engine is touched.
  if (action_ == "V") {
    user_.Config.BookingAction = "N";
    return;
  }
  Entered entered;
  // On a refusal `entered` is only partly filled, so it must not be used past this point.
  if (const auto refusal = fieldRefusal(entered)) {
    alert(*refusal);
    return;
  }
  // False keeps the page open with its fields, so the user can correct them and press OK again.
  if (!saveEachResource(entered)) return;
  // The schedule opens where the booking now is.
  user_.SessionDate = entered.date;
  showSchedule(session());
}

std::optional<std::string> TfrmAddBooking::fieldRefusal(Entered& entered) {
  const config::TConfig& config = user_.Config;
  const util::Date today = config.clock().today();

  entered.resources = booking::ListEntries(cboResource_.text(), ';');
  if (entered.resources.empty()) return TranslateText("Cannot create or edit a booking unless a resource is selected.");
  // An index of -1 means no choice; this test must precede the lookups in `times_` below, which
  // would otherwise go out of range.
  if (cboFrom_.itemIndex() < 0 || cboTo_.itemIndex() < 0) {
    return TranslateText("Cannot create a booking unless a start and end time is entered.");
  }
  entered.from = times_[static_cast<std::size_t>(cboFrom_.itemIndex())];
  entered.to = times_[static_cast<std::size_t>(cboTo_.itemIndex())];
  entered.frequency = frequencyFields();
  const FrequencyChoice choice = entered.frequency.choice;
  entered.recurring = choice != FrequencyChoice::kOneTime;

  const auto date = booking::ReadDate(DateEdit1_.text(), config.locale);
  if (!date) return booking::InvalidDateMessage(DateEdit1_.text());
  entered.date = *date;
  // The weekday of a monthly code is the date's own, even when the field was not left.
  entered.frequency.weekdayName = util::DayName(date->weekday());
  // For a one-time booking or a blank field `entered.until` keeps its default, and the checks
  // below read that default as "no end date".
  if (entered.recurring && !util::IsBlank(dedtUntill_.text())) {
    const auto until = booking::ReadDate(dedtUntill_.text(), config.locale);
    if (!until) return booking::InvalidDateMessage(dedtUntill_.text());
    entered.until = *until;
  }
  const bool hasUntil = entered.until != util::Date();

  if (entered.recurring && hasUntil && entered.until < entered.date) {
    return TranslateText("Cannot have an end date earlier than booking date.");
  }
  // A one-time booking's Until is hidden and unused, so only a recurring one's is tested.
  if (!config.AllowPastBooking &&
      ((!entered.recurring && entered.date < today) || (entered.recurring && hasUntil && entered.until < today))) {
    return TranslateText("Cannot book resources in the past.");
  }
  // When the day wraps midnight, an end at or before the start is a legal overnight booking, so
  // these two tests apply only to a day that does not.
  if (!config.DayWrapsMidnight) {
    if (entered.to < entered.from) return TranslateText("Cannot have a start time earlier than the end time.");
    if (entered.to == entered.from) return TranslateText("Cannot have a start time equal to the end time.");
  }
  // A series is measured by its end date: one that starts tomorrow is still refused when its Until
  // lies past the limit.
  if (booking::BeyondBookingLimit(entered.recurring ? entered.until : entered.date, today,
                                  config.AllowBookingXMonthsInAdvance)) {
    return TranslateText("You cannot book that far in advance.");
  }
  // An edit keeps the engine's EditID for each save, so a second resource would be written over
  // the same stored booking.
  if (action_ == "E" && entered.resources.size() > 1) return TranslateText("Cannot edit multiple bookings.");
  // Five characters hold at most 99,999, so the length is enough to enforce the limit without
  // converting the number.
  if (choice == FrequencyChoice::kWeekly && util::countCodePoints(entered.frequency.every) > 5) {
    return TranslateText("You cannot book more than every 99,999 weeks.");
  }
  if (choice == FrequencyChoice::kMonthly && !entered.frequency.firstOption &&
      !booking::MatchesMonthlyOrdinal(entered.date, entered.frequency.ordinal)) {
    return TranslateText("Booking start date does not coincide with monthly frequency.");
  }
  if (!config.DayWrapsMidnight) {
    // Both sides get the same default date, so the comparison depends on the time of day alone.
    const auto at = [](util::Time time) { return util::DateTime(util::Date(), time); };
    if (util::CompareToMinute(at(entered.from), at(config.StartTime)) < 0 ||
        util::CompareToMinute(at(entered.to), at(config.EndTime)) > 0) {
      return TranslateText("Your appointment is outside the schedule times.");
    }
  }
  // The booking's own times are tested, so a lunch-hour entry does not refuse the afternoon.
  for (const std::string& resource : entered.resources) {
    // The first unavailable resource refuses the whole list, including those that are free.
    if (unavailableAt(*user_.DB, resource, entered.date, entered.from, entered.to)) {
      return resource + " " + TranslateText("is not available on this day.");
    }
  }
  if (choice == FrequencyChoice::kWeekly && entered.frequency.dayMask == 0) {
    return TranslateText("You must select at least one day for weekly recurring events.");
  }
  const auto attendance = attendanceOf(edtAttendance_.text());
  if (!attendance) return edtAttendance_.text() + TranslateText(" is not a valid attendance level.");
  entered.attendance = *attendance;
  for (const std::string& name : booking::ListEntries(edtEquipment_.text(), ';')) {
    if (util::countCodePoints(name) > 15) {
      return name + " " + TranslateText("is too long. Equipment names can only be up to 15 characters long.");
    }
  }
  // Counts not yet normalised by leaving their fields still make a valid code.
  if (!util::IsDigits(entered.frequency.every)) entered.frequency.every = booking::NormaliseCount(entered.frequency.every);
  // The count becomes part of a dash-separated code, where a stray "-" or letter would upset the
  // later reading of its parts.
  if (!util::IsDigits(entered.frequency.everyMonths)) {
    entered.frequency.everyMonths = booking::NormaliseCount(entered.frequency.everyMonths);
  }
  return std::nullopt;
}

// Must run before each save, because the engine is shared and still holds the previous resource's
// values. It expects an `entered` that passed the checks, since the counts go into the code as
// they are.
void TfrmAddBooking::prepareSave(const Entered& entered, const std::string& resource) {
  const config::TConfig& config = user_.Config;
  engine::TSchedule& engine = *user_.Schedule;
  db::Connection& db = *user_.DB;
  const std::string freq = booking::BuildFreq(entered.frequency);
  // An end slot below the start slot means the next day. With a day starting at 8 and 30-minute
  // slots, 09:00 to 09:30 gives start 3 and end 3, the same day; 22:00 to 01:00 gives start 29 and
  // end -14, the next day.
  const bool endsNextDay = booking::SlotOf(entered.to, config.DayStartHour, config.Interval, false) <
                           booking::SlotOf(entered.from, config.DayStartHour, config.Interval, true);

  engine.Freq = freq;
  engine.SeriesStart = engine.RangeStart = entered.date;
  util::Date seriesEnd = engine.EndDateFor(entered.until);
  // The last occurrence of an overnight series finishes on the morning after its date, so the end
  // moves on by one day.
  if (config.DayWrapsMidnight && endsNextDay) seriesEnd = seriesEnd.addDays(1);
  engine.SeriesEnd = engine.RangeEnd = seriesEnd;
  engine.BookStart = util::DateTime(entered.date, entered.from);
  engine.BookEnd = util::DateTime(endsNextDay ? entered.date.addDays(1) : entered.date, entered.to);
  engine.ResourceItems = edtEquipment_.text();
  engine.Resource = resource;
  // Only a change replaces a stored booking; everything else is stored anew.
  if (action_ != "E") engine.EditID = -1;

  // Built afresh for each resource, because the finished record is moved into the engine at the
  // end.
  engine::TMeetRec booking;
  booking.StartDate = engine.SeriesStart;
  booking.StartTime = engine.BookStart;
  booking.EndTime = engine.BookEnd;
  booking.Resource = resource;
  booking.Equipment = edtEquipment_.text();
  booking.Topic = cboTopic_.text();
  booking.Contact = cboContact_.text();
  booking.Extension = data::ContactExtension(db, cboContact_.text());
  booking.LoginID = cedtBooker_.text();
  booking.Notes = edtNotes_.text();
  booking.Attendees = edtAttendees_.text();
  booking.Catering = edtCatering_.text();
  // The status picked in the list is not stored directly: the access level and the approval
  // setting also decide the result.
  booking.Status = engine::savedStatus(config.AccessLevel, config.RequireBookingApproval,
                                       data::StatusForDescription(db, cboStatus_.text()));
  booking.Freq = freq;
  // With nothing selected there is no colour name to look up, so the "no colour" value is stored.
  booking.Color = cboColor_.itemIndex() < 0 ? data::kNoColor : data::ColorValue(cboColor_.text());
  booking.EndDate = seriesEnd;
  booking.Attendance = entered.attendance;
  engine.MeetRec = std::move(booking);
}

// With "A;B;C", if A is saved and B fails with a message, B and C are left in the field and the
// result is false. Earlier saves are not undone.
bool TfrmAddBooking::saveEachResource(const Entered& entered) {
  engine::TSchedule& engine = *user_.Schedule;
  std::vector<std::string> unsaved;
  for (std::size_t i = 0; i < entered.resources.size(); ++i) {
    const std::string& resource = entered.resources[i];
    prepareSave(entered, resource);
    // Cleared before each save, so a refusal of the previous resource is not taken for this one's.
    engine.CapacityRefused = false;
    bool saved = false;
    if (detach_) {
      saved = engine::detachOccurrence(engine, *detach_,
                                       [&engine] { return engine.SaveBooking() ? std::string() : engine.Message; });
      // The occurrence is replaced once. Later resources, or another press of OK, then go through
      // the ordinary save instead of cancelling it again.
      if (saved) detach_.reset();
    } else {
      saved = engine.SaveBooking();
    }
    if (saved) continue;
    unsaved.push_back(resource);
    // A capacity refusal concerns this resource alone, so the user is told and the rest are still
    // tried; by itself it does not keep the editor open.
    if (engine.CapacityRefused) {
      if (!engine.Message.empty()) alert(engine.Message);
      continue;
    }
    if (engine.Message.empty()) continue;
    alert(engine.Message);
    // What was saved leaves the field, so saving again does not book it twice.
    unsaved.insert(unsaved.end(), entered.resources.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                   entered.resources.end());
    // Equal sizes mean nothing was saved, and the field then keeps the text exactly as typed.
    if (unsaved.size() != entered.resources.size()) cboResource_.setText(joined(unsaved, ";"));
    return false;
  }
  return true;
}

}  // namespace pages
