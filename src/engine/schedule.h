// TSchedule: the scheduling engine of one session. The pages fill its fields and call
// its operations; refusals come back as texts in Message, failures as exceptions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/describe_freq.h"
#include "engine/meet_rec.h"
#include "util/date.h"
#include "util/locale.h"

namespace config {
class TConfig;
}
namespace db {
class Connection;
}
namespace data {
class BlockFile;
}

namespace engine {

enum class AuditAction : int;   // engine/audit.h
enum class NoticeSender : int;  // engine/notices.h
struct ScheduleItemRow;         // engine/schedule_item_text.h

// Which of a user's scratch rows an expansion writes (column Type of bookingtmp).
enum class ExpansionPurpose { kSearch = 0, kReport = 1, kSchedule = 2 };

// Not thread-safe: used by the requests of its own session, one at a time. The
// connection and the configuration belong to the session and must outlive the engine.
class TSchedule {
 public:
  // Every field starts empty, zero or false; the session then sets DayStart and DayEnd.
  TSchedule(db::Connection& db, config::TConfig& config);

  db::Connection& connection() { return db_; }
  config::TConfig& configuration() { return config_; }

  // --- Recurrence (the fields they read are listed with each) ---

  // Moves `date` one step of `code`. Throws std::invalid_argument for a code whose
  // interval is not a number ("w-42").
  static void NextDate(util::Date& date, std::string_view code);
  // From SeriesStart, the first date of the series (Freq) that lies in RangeStart..RangeEnd,
  // is not after SeriesEnd and is not cancelled for CurrentID (table Recur). Sets
  // CurrentDate to it and returns it; returns day 0 when there is none. Throws as NextDate.
  util::Date FirstOccurrence();
  // The next such date after CurrentDate; day 0 when there is none.
  util::Date NextOccurrence();
  // Every occurrence from SeriesStart to SeriesEnd (for weekly codes with days, of every
  // weekday's series), cancelled ones of CurrentID left out, as ascending day numbers
  // joined by ",". Empty for an empty Freq. Throws as NextDate.
  std::string OccurrenceList();
  // The two-letter weekday names of OccurrenceList's dates, each once, in date order.
  std::string OccurrenceWeekdays();
  // See describe_freq.h; DescribeOccurrence writes the date in the configured locale.
  static FreqDescription DescribeFreq(std::string_view code);
  static std::string WeekdayNames(std::string_view mask);
  std::string DescribeOccurrence(std::string_view dayNumber, std::string_view code, std::string_view prefix) const;
  static bool IsValidFreq(std::string_view code);
  // The EndDate to store for a booking of code Freq starting SeriesStart: SeriesStart for
  // "s"; otherwise `chosen` when it is not day 0, else the default end date of the settings.
  util::Date EndDateFor(util::Date chosen) const;

  // Moves the end of every recurring booking that ends on `oldDefault` to the default
  // end date now in the settings. Unless `skipConflictTest`, each such booking is first
  // loaded into the fields (SeriesStart, SeriesEnd, RangeStart, RangeEnd, BookStart,
  // BookEnd, EditID, Freq, Resource) and `conflicts` run on this engine; at the first
  // that reports a conflict nothing is changed and that booking's ID is returned.
  // Otherwise the end dates are moved and -1 is returned. Runs under the write lock.
  using ConflictTest = std::function<bool(TSchedule&)>;
  std::int64_t ChangeDefaultEndDate(util::Date oldDefault, bool skipConflictTest, const ConflictTest& conflicts);

  // --- Expansion into bookingtmp ---

  // Replaces the user's scratch rows of `purpose` with the occurrences of the view's
  // resources in RangeStart..RangeEnd: one row per occurrence and resource (and per
  // attendee when `withAttendees`), the equipment bookings of each resource, and its
  // unavailable periods for the day and week views. Bookings with an invalid recurrence
  // code are left out and named in Message. Reads RangeStart, RangeEnd, DayStart, DayEnd,
  // Resource, Category, ContactFilter, Criteria and the view letter and block settings
  // of the configuration. One transaction: a failure leaves the previous rows in place.
  // With a `rowLimit` (0: none) only the earliest rowLimit rows by start time are written;
  // returns true when rows were left out at that limit.
  bool Expand(ExpansionPurpose purpose, bool withAttendees, std::size_t rowLimit = 0);
  // The resources an expansion covers, as the view's row of the view table says
  // (engine/view_kind.h): the resource list of Category (with blocks when they are
  // enabled), limited to table RAAG when the view asks for it and LimitRAAG is on; or just
  // Resource.
  std::vector<std::string> ViewResources();

  // --- Resource blocks (the blocks file as it is now) ---

  // "Resource='RoomA' OR Resource='Hall'": the resource and every block listing it, and
  // with members, when it is a block, its members too (recursively).
  std::string ResourceCondition(std::string_view resource, bool withMembers);
  std::string BlockOf(std::string_view resource);
  std::vector<std::string> BlockMembers(std::string_view block);
  bool IsBlock(std::string_view name);
  bool BlockInCategory(std::string_view block, std::string_view category);

  // --- Saving a booking (save_booking.cpp, save_checks.cpp, conflict_tests.cpp, capacity.cpp) ---

  // Checks the working booking (MeetRec, Resource, EditID, Freq, SeriesStart, SeriesEnd,
  // BookStart, BookEnd, ResourceItems, OldMeetRec and BookingAction of the configuration)
  // in order and, when every check passes, writes it in one transaction under the
  // database-wide write lock: the audit row, the Bookings row (a change of EditID when
  // BookingAction is "E"), its equipment rows and the outbox rows of its notices; then
  // sets BookingAction to "N" and returns true. A refusal returns false with the text in
  // Message (CapacityRefused tells a capacity refusal) and writes nothing; so does a
  // failure to store the equipment. Database errors are thrown after the rollback.
  // Sets SeriesStart and SeriesEnd to the booking's dates on the way; callers set the
  // fields again before another save.
  bool SaveBooking();
  // The conflict tests. Each reads Freq, SeriesStart, SeriesEnd, BookStart, BookEnd,
  // EditID and Resource, and is true when another booking (never EditID) holds the same
  // thing at the same moment on some date: an occurrence of it overlaps an occurrence of
  // the booking strictly (touching ends do not conflict), also across midnight. The
  // first such booking by ID and its first such date are described in ConflictDetail
  // ("Room 1 on 4/11/2012, every day."). Stored bookings with an invalid code are passed over.
  // ResourceConflict: a booking of the resource, of a block listing it, or of one of its members.
  bool ResourceConflict();
  // A booking whose Attendees text contains `attendee`, without regard to letter case
  // ("%" and "_" are plain characters); with an empty name, the resource test.
  bool AttendeeConflict(std::string_view attendee);
  // AttendeeConflict for each entry of the list `attendees` (separated by ","; the walk
  // stops at the first empty entry), answered from one read of the bookings that meet the
  // booking in time: true at the first entry that conflicts, with ConflictDetail as
  // AttendeeConflict gives it for that entry. Linear in the length of the list.
  bool attendeesConflict(std::string_view attendees);
  // A booking reserving one of the equipment items of ResourceItems (separated by ";").
  bool EquipmentConflict();
  // Whether the logged-in level may book `resource` (by Resources.Security; a resource
  // without a row has no level).
  bool CanBookResource(std::string_view resource);
  // The smallest capacity among the resource and, for a block, its members; 0 when none has a row.
  std::int32_t ResourceCapacity(std::string_view resource);
  // Replaces the booking's equipment rows (names separated by ";", up to the first empty
  // one) in one transaction. A failure is rolled back, logged in the error log and
  // answered with false.
  bool StoreEquipment(std::int64_t bookingId, std::string_view equipment);

  // --- Texts, notices and audit (fill_template.cpp, schedule_item_text.cpp, notices.cpp, audit.cpp) ---

  // `text` with the percent-sign fields of `booking` filled in ("%Topic%", "%StartDate%", ...).
  std::string FillTemplate(const TMeetRec& booking, std::string_view text);
  // The text of one schedule row from the schedule item template of the view, with its
  // "{...}" groups and "%Field%" fields; values put in are never read as fields again.
  std::string ScheduleItemText(const ScheduleItemRow& row);
  // The value of one field of a schedule row; empty for an unknown name.
  std::string ItemField(const ScheduleItemRow& row, std::string_view name);
  // Sets the five message fields of the configuration's TMail and, when the notice has a
  // recipient, stores it in the mail outbox (in the transaction under way, if any).
  void ComposeNotice(std::string to, std::string cc, NoticeSender sender, std::string subject, std::string body);
  // One row in Audit: the login name, now, the action.
  void WriteAudit(AuditAction action);

  // --- Deleting and the waiting list (delete_booking.cpp, waiting_list.cpp) ---

  // Deletes booking `bookingId` (loaded in OldMeetRec) with its equipment rows, its audit
  // row and its notices in one transaction; false (nothing changed) when the booking is
  // no longer there. Then offers the freed time to the waiting list: a fitting request
  // becomes a booking through SaveBooking and leaves the list; when that save is
  // refused, Message holds why and the request stays.
  bool DeleteBooking(std::int64_t bookingId);
  // Deletes the cancelled occurrences (table Recur) of a booking.
  void DeleteCancelledOccurrences(std::int64_t bookingId);
  // The first waiting request for the freed booking's resource and date whose window
  // holds its length from the freed start and which is not longer than the freed time:
  // a record with the freed StartDate, StartTime, EndTime and Resource and the request's
  // TimeLength, Description (as Topic) and Contact.
  std::optional<TMeetRec> FindWaitingRequest(const TMeetRec& freed);
  // Deletes every waiting request that matches `request` (date, times, length, contact, resource).
  void RemoveWaitingRequest(const TMeetRec& request);

  // --- Fields ---
  std::int64_t CurrentID = 0;   // booking whose occurrences are iterated; key of its cancelled dates
  std::int64_t EditID = 0;      // booking a save replaces; -1 for a new one
  std::int32_t Attendance = 0;
  std::int32_t TotalAttendance = 0;
  std::int32_t Capacity = 0;
  util::Date SeriesStart;       // first date of the series being iterated
  util::Date SeriesEnd;         // last date an occurrence may fall on (inclusive)
  util::Date RangeStart;        // period of interest (inclusive)
  util::Date RangeEnd;
  util::Date CurrentDate;       // the iterator's current occurrence
  util::Time DayStart;          // the displayed day
  util::Time DayEnd;
  util::DateTime BookStart;     // first occurrence of the booking being saved
  util::DateTime BookEnd;
  std::string Criteria;         // extra SQL condition of a search
  std::string Message;          // result text of the last save or expansion; empty when all went well
  std::string ConflictDetail;
  std::string Category;         // category filter of the resource list
  std::string Freq;             // recurrence code of the series being iterated
  std::string ContactFilter;    // contact an expansion is limited to; empty for none
  std::string Resource;         // resource of the booking or the schedule page (or "All Resources", ...)
  std::string ResourceItems;
  TMeetRec MeetRec;             // the working booking
  TMeetRec OldMeetRec;          // the booking as loaded before an edit, move or delete
  bool CapacityRefused = false;

 private:
  // The cancelled dates of CurrentID from `from` to `to`, read unless already at hand.
  const std::vector<util::Date>& cancelledDates(util::Date from, util::Date to);

  // timeWithoutSeconds of `time` in the configured locale. A month of items shows tens of
  // thousands of times but only a few dozen distinct ones, so each is formatted once.
  const std::string& itemTime(util::Time time);

  db::Connection& db_;
  config::TConfig& config_;
  struct ItemTimes {
    util::LocaleSettings locale;  // the texts below were formatted with it
    std::map<std::int32_t, std::string> texts;  // by milliseconds since midnight
  } itemTimes_;
  struct CancelledCache {
    std::int64_t id = 0;
    util::Date from;
    util::Date to;
    bool valid = false;
    std::vector<util::Date> dates;
  } cancelled_;
};

}  // namespace engine
