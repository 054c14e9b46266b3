// Expand: the rows each view writes for bookings, blocks, equipment, attendees,
// cancelled occurrences and unavailable periods, on every database backend.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

using Rows = std::vector<std::string>;

// Stores bookings through the fixture, expands them for one view and period, and compares the rows
// written, as text, with the expected ones. A row reads booking ID, date, times, resource,
// attendee (a=), first day of the month (m=) and Monday of the week (f=), so 2012-04-01, a Sunday,
// carries m=2012-04-01 and f=2012-03-26. Settings and bookings stay in force for the rest of a
// test, so a later expand in the same test works on what the earlier steps left.
class Expand : public EngineTest {};

// The block's name stands on its own line and each member line starts with the \x07 character. The
// hex escape ends before "RoomA" only because R is no hex digit; a member called Annex would need
// a split literal, or \x07A would become the single character 0x7A.
constexpr const char* kHall = "Hall\r\n\x07RoomA\r\n\x07RoomB\r\n";

// The booking names only Hall, yet each member and Hall itself get a row with the same ID under
// the name asked for. RoomC is in no block and stays free.
TEST_P(Expand, BlockBookingShowsInTheScheduleOfEveryMember) {
  writeBlocks(kHall);
  const auto id = std::to_string(addBooking({"Hall", "s", "2012-03-05 09:00", "2012-03-05 10:00"}));
  for (const char* resource : {"RoomA", "RoomB", "Hall"}) {
    EXPECT_EQ(expand("N", resource, "2012-03-05", "2012-03-05"),
              Rows{id + " 2012-03-05 09:00-10:00 " + resource + " a= m=2012-03-01 f=2012-03-05"})
        << resource;
  }
  EXPECT_EQ(expand("N", "RoomC", "2012-03-05", "2012-03-05"), Rows{});
}

// The reverse direction: a booked member also marks its block. The setting is switched on and off
// over the same bookings, so the Hall row can come from nothing else.
TEST_P(Expand, BookedResourceMarksItsBlockWhenAsked) {
  writeBlocks(kHall);
  config().BlockBookedIfResourceBooked = true;
  const auto a = std::to_string(addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00"}));
  const auto c = std::to_string(addBooking({"RoomC", "s", "2012-03-05 11:00", "2012-03-05 12:00"}));
  EXPECT_EQ(expand("N", "RoomA", "2012-03-05", "2012-03-05"),
            (Rows{a + " 2012-03-05 09:00-10:00 Hall a= m=2012-03-01 f=2012-03-05",
                  a + " 2012-03-05 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05"}));
  // RoomC belongs to no block, so the setting adds no second row to its booking.
  EXPECT_EQ(expand("N", "RoomC", "2012-03-05", "2012-03-05"),
            Rows{c + " 2012-03-05 11:00-12:00 RoomC a= m=2012-03-01 f=2012-03-05"});
  config().BlockBookedIfResourceBooked = false;
  EXPECT_EQ(expand("N", "RoomA", "2012-03-05", "2012-03-05").size(), 1u);
}

// The row carries the equipment's name in place of the room's and keeps the booking's attendee,
// while month and week are written as "-".
TEST_P(Expand, EquipmentBookingShowsWithoutMonthAndWeek) {
  const auto id = addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00", nullptr, "Ann"});
  addEquipment(id, "Projector");
  EXPECT_EQ(expand("N", "Projector", "2012-03-05", "2012-03-05"),
            Rows{std::to_string(id) + " 2012-03-05 09:00-10:00 Projector a=Ann m=- f=-"});
}

// The end time 02:00 is smaller than the start 22:00. The same stored series gives no rows for an
// ordinary day and two for a wrapping one, because only the scheduler's day decides whether it is
// visible.
TEST_P(Expand, BookingPastMidnightEndsNextDayWhenTheDayWraps) {
  const auto id = std::to_string(addBooking({"RoomA", "d", "2012-03-05 22:00", "2012-03-06 02:00", "2012-03-06"}));
  // A scheduler day of 07:00 to 23:30 shows only bookings that end after 07:00.
  EXPECT_EQ(expand("W", "RoomA", "2012-03-04", "2012-03-10"), Rows{});
  // Both config and engine hold the limits of the day, so the test changes both to keep them in
  // agreement.
  config().StartTime = hm("20:00");
  config().EndTime = hm("06:00");
  config().DayWrapsMidnight = true;
  engine().DayStart = hm("20:00");
  engine().DayEnd = hm("06:00");
  // The series ends on 2012-03-06, hence two rows. "+1" marks an end on the day after the row's
  // date, so the second one runs until 02:00 on 7 March.
  EXPECT_EQ(expand("W", "RoomA", "2012-03-04", "2012-03-10"),
            (Rows{id + " 2012-03-05 22:00-02:00+1 RoomA a= m=2012-03-01 f=2012-03-05",
                  id + " 2012-03-06 22:00-02:00+1 RoomA a= m=2012-03-01 f=2012-03-05"}));
}

// With a day of 07:00 to 23:30, a booking that only touches a limit is out: 06:00-07:00 ends
// exactly at the start and 23:30-23:45 begins exactly at the end. 06:30-07:30 overlaps and is
// shown with its full times, not cut to 07:00.
TEST_P(Expand, TimeOfDayConditionKeepsBookingsOutsideTheDayOut) {
  // One-time bookings and series are read by different queries; both keep the condition.
  for (const char* freq : {"s", "d"}) {
    SCOPED_TRACE(freq);
    // Comparing as string_view tests the characters; comparing the two pointers would not. A
    // one-time booking is stored without an end date.
    const char* endDate = std::string_view(freq) == "s" ? nullptr : "2012-03-31";
    // Each frequency gets a resource of its own, so the one-time bookings of the first round can't
    // appear among the rows of the second.
    const std::string resource = std::string("Room") + freq;
    addBooking({resource.c_str(), freq, "2012-03-05 06:00", "2012-03-05 07:00", endDate});
    addBooking({resource.c_str(), freq, "2012-03-05 23:30", "2012-03-05 23:45", endDate});
    const auto inside = std::to_string(addBooking({resource.c_str(), freq, "2012-03-05 06:30", "2012-03-05 07:30", endDate}));
    EXPECT_EQ(expand("N", resource, "2012-03-05", "2012-03-05"),
              Rows{inside + " 2012-03-05 06:30-07:30 " + resource + " a= m=2012-03-01 f=2012-03-05"});
  }
}

// 42 is 2 + 8 + 32, which with Sunday as 1 selects Monday, Wednesday and Friday. The start date,
// Wednesday 7 March, fixes which weeks count, so Monday 5 March is filled although it lies before
// it, and the week of 11 March stays empty.
TEST_P(Expand, EveryOtherWeekWithDaysFillsOneWeekOfTwo) {
  const auto id = std::to_string(addBooking({"RoomA", "w2-42", "2012-03-07 09:00", "2012-03-07 10:00", "2015-01-01"}));
  EXPECT_EQ(expand("W", "RoomA", "2012-03-04", "2012-03-17"),
            (Rows{id + " 2012-03-05 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05",
                  id + " 2012-03-07 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05",
                  id + " 2012-03-09 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05"}));
}

// The series are kept in memory between views of many resources (a view of a few reads
// its own); a change made through another connection (another session or process) shows
// in the next view all the same.
TEST_P(Expand, ASeriesChangedElsewhereShowsChangedInTheNextView) {
  // There are many rooms because a view of a few would read its own series and leave the kept ones
  // untested.
  for (const char* room : {"RoomA", "RoomB", "RoomC", "RoomD", "RoomE", "RoomF", "RoomG", "RoomH"}) addResource(room);
  engine().Category = "Rooms";
  for (const char* view : {"O", "W"}) {
    SCOPED_TRACE(view);
    const auto id = std::to_string(addBooking({"RoomA", "d", "2012-03-05 09:00", "2012-03-05 10:00", "2012-03-07"}));
    // View O is expanded over the whole month and view W over one week from Sunday. Both periods
    // contain the full series, so the same rows are expected from either.
    const auto expandWeek = [&] { return expand(view, "RoomA", view == std::string("O") ? "2012-03-01" : "2012-03-04",
                                                view == std::string("O") ? "2012-03-31" : "2012-03-10"); };
    EXPECT_EQ(expandWeek(), (Rows{id + " 2012-03-05 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05",
                                  id + " 2012-03-06 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05",
                                  id + " 2012-03-07 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05"}));
    EXPECT_EQ(expandWeek().size(), 3u);  // kept
    // A fresh connection stands in for another process, as the engine isn't told of the change.
    // The update moves both the last date and the hours, so a stale copy would show three rows at
    // 09:00 instead of two at 11:00.
    database().connect()->execute("UPDATE bookings SET EndDate=?, StartTime=?, EndTime=? WHERE ID=?",
                                  {db::Value("2012-03-06"), db::Value("2012-03-05 11:00:00"),
                                   db::Value("2012-03-05 12:00:00"), db::Value(std::stoll(id))});
    EXPECT_EQ(expandWeek(), (Rows{id + " 2012-03-05 11:00-12:00 RoomA a= m=2012-03-01 f=2012-03-05",
                                  id + " 2012-03-06 11:00-12:00 RoomA a= m=2012-03-01 f=2012-03-05"}));
    // Deleting the series tests the last kind of change and also leaves RoomA empty for the next
    // view of the loop.
    database().connect()->execute("DELETE FROM bookings WHERE ID=?", {db::Value(std::stoll(id))});
    EXPECT_EQ(expandWeek(), Rows{});
  }
}

// Kept series are tested against a period by their listed dates when they span up to three
// years and by their rule when longer; either way a view shows what the database's own
// reading shows (a contact filter always reads from the database).
TEST_P(Expand, KeptSeriesShowWhatTheDatabaseShows) {
  for (const char* room : {"RoomA", "RoomB", "RoomC", "RoomD", "RoomE", "RoomF", "RoomG", "RoomH"}) addResource(room);
  engine().Category = "Rooms";
  // Each code gets its own hour, from 10 for "d" to 16 for "m1-2-2", so a wrong row can be traced
  // to its code. Starting at 10 keeps the hour at two digits without padding.
  int hour = 10;
  for (const char* freq : {"d", "d1", "w1-42", "w3-7", "md1", "m4-6-1", "m1-2-2"}) {
    for (const char* endDate : {"2012-09-30", "2019-12-31"}) {  // listed, then walked
      const std::string start = "2012-01-31 " + std::to_string(hour) + ":00";
      const std::string end = "2012-01-31 " + std::to_string(hour) + ":30";
      // Every series has the contact Ann. The filtered reading below must find all of them, or the
      // two readings would differ for a reason that has nothing to do with kept series.
      addBooking({"RoomA", freq, start.c_str(), end.c_str(), endDate, std::nullopt, std::string("Ann")});
    }
    ++hour;
  }
  // The periods cover the week of the start, months in which both end dates or only the later one
  // still apply, a leap day and ends of months, where monthly codes are easiest to get wrong.
  // Naming the first element std::pair fixes the type of the rest.
  for (const auto& [first, last] : {std::pair{"2012-01-29", "2012-02-04"}, {"2012-03-01", "2012-03-31"},
                                    {"2012-10-01", "2012-10-31"}, {"2015-02-01", "2015-02-28"},
                                    {"2012-02-29", "2012-02-29"}, {"2012-04-30", "2012-04-30"}, {"2016-03-31", "2016-03-31"}}) {
    SCOPED_TRACE(first);
    engine().ContactFilter = "";
    const Rows kept = expand("O", "RoomA", first, last);
    engine().ContactFilter = "Ann";
    EXPECT_EQ(expand("O", "RoomA", first, last), kept);
    // Two empty results would also be equal, so each period has to show at least one row for the
    // comparison to mean anything.
    EXPECT_FALSE(kept.empty());
  }
}

// A weekly series with chosen days fills the whole week of its start date: Monday 5 March shows
// though the series starts on Wednesday the 7th. Sunday the 4th is in the same week but isn't a
// chosen day.
TEST_P(Expand, WeeklyDayBeforeTheStartDateShowsInTheDayView) {
  const auto id = std::to_string(addBooking({"RoomA", "w1-42", "2012-03-07 09:00", "2012-03-07 10:00", "2015-01-01"}));
  EXPECT_EQ(expand("N", "RoomA", "2012-03-05", "2012-03-05"),
            Rows{id + " 2012-03-05 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05"});
  EXPECT_EQ(expand("N", "RoomA", "2012-03-04", "2012-03-04"), Rows{});
  addBooking({"RoomA", "d", "2012-03-06 09:00", "2012-03-06 10:00", "2015-01-01"});
  EXPECT_EQ(expand("N", "RoomA", "2012-03-05", "2012-03-05").size(), 1u);  // a daily series starts on its date
}

// "Ann, Bob" is split at the comma and loses its blank. With the attendee flag off the booking
// still gives one row, which holds only the first name.
TEST_P(Expand, ReportWithAttendeesWritesOneRowPerAttendee) {
  const auto id = std::to_string(addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00", nullptr, "Ann, Bob"}));
  EXPECT_EQ(expand("S", "RoomA", "2012-03-05", "2012-03-05", true, ExpansionPurpose::kReport),
            (Rows{id + " 2012-03-05 09:00-10:00 RoomA a=Ann m=2012-03-01 f=2012-03-05",
                  id + " 2012-03-05 09:00-10:00 RoomA a=Bob m=2012-03-01 f=2012-03-05"}));
  EXPECT_EQ(expand("S", "RoomA", "2012-03-05", "2012-03-05", false, ExpansionPurpose::kReport),
            Rows{id + " 2012-03-05 09:00-10:00 RoomA a=Ann m=2012-03-01 f=2012-03-05"});
}

// Month and week belong to the row's date, not to the period's start. Sunday 1 April is already in
// the new month but still in the week of 26 March, and 2 April starts a new week. The series ends
// there, so the last three days of the period are empty.
TEST_P(Expand, SeriesAcrossAMonthBorderGetsEachRowsOwnMonth) {
  const auto id = std::to_string(addBooking({"RoomA", "d", "2012-01-02 09:00", "2012-01-02 10:00", "2012-04-02"}));
  EXPECT_EQ(expand("S", "RoomA", "2012-03-30", "2012-04-05", false, ExpansionPurpose::kReport),
            (Rows{id + " 2012-03-30 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-26",
                  id + " 2012-03-31 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-26",
                  id + " 2012-04-01 09:00-10:00 RoomA a= m=2012-04-01 f=2012-03-26",
                  id + " 2012-04-02 09:00-10:00 RoomA a= m=2012-04-01 f=2012-04-02"}));
}

// The week has five weekdays from the "d1" series, and the cancelled Tuesday and Thursday leave
// three.
TEST_P(Expand, CancelledOccurrencesAreLeftOut) {
  const auto id = addBooking({"RoomA", "d1", "2012-03-01 09:00", "2012-03-01 10:00", "2015-01-01"});
  cancel(id, "2012-03-06");
  cancel(id, "2012-03-08");
  const auto s = std::to_string(id);
  EXPECT_EQ(expand("W", "RoomA", "2012-03-04", "2012-03-10"),
            (Rows{s + " 2012-03-05 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05",
                  s + " 2012-03-07 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05",
                  s + " 2012-03-09 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-05"}));
}

// "w-42" has no interval after the w. The ID is given as 57 so that the expected message can name
// it.
TEST_P(Expand, InvalidFrequencyIsNamedAndSkipped) {
  addBooking({"RoomA", "w-42", "2012-03-05 09:00", "2012-03-05 10:00", "2015-01-01", "", "", "", 57});
  // RoomB is only attached as equipment, so expanding it reaches the faulty booking through the
  // equipment pass alone.
  addEquipment(57, "RoomB");
  EXPECT_EQ(expand("W", "RoomA", "2012-03-04", "2012-03-10"), Rows{});
  EXPECT_EQ(engine().Message, "Booking with ID:57 has invalid frequency\r\n");
  // The equipment pass skips it silently.
  EXPECT_EQ(expand("W", "RoomB", "2012-03-04", "2012-03-10"), Rows{});
  // The message of the expansion before is gone too; it doesn't carry over into the next one.
  EXPECT_EQ(engine().Message, "");
}

// A database that ignores letter case or trailing blanks when comparing would let "RoomA " and
// "rooma" into RoomA's schedule. The contact filter is held to the same rule: "bob" at 13:00
// doesn't match "Bob".
TEST_P(Expand, NamesCompareExactly) {
  addBooking({"RoomA ", "s", "2012-03-05 09:00", "2012-03-05 10:00"});
  addBooking({"rooma", "s", "2012-03-05 09:00", "2012-03-05 10:00"});
  const auto id = std::to_string(addBooking({"RoomA", "s", "2012-03-05 11:00", "2012-03-05 12:00", nullptr, "", "Bob"}));
  addBooking({"RoomA", "s", "2012-03-05 13:00", "2012-03-05 14:00", nullptr, "", "bob"});
  engine().ContactFilter = "Bob";
  EXPECT_EQ(expand("N", "RoomA", "2012-03-05", "2012-03-05"),
            Rows{id + " 2012-03-05 11:00-12:00 RoomA a= m=2012-03-01 f=2012-03-05"});
}

TEST_P(Expand, UnavailablePeriodsByView) {
  addResource("RoomA");
  addUnavailable("RoomA", 2, nullptr, nullptr, "12:00", "13:00");  // Mondays
  // An unavailable period is no booking, so its ID is -1 and attendee, month and week are "-".
  const Rows monday{"-1 2012-03-05 12:00-13:00 RoomA a=- m=- f=-"};
  struct Case {
    const char* view;
    const char* first;
    const char* last;
    Rows expected;
  };
  // Views M and O leave unavailable periods out: their month contains Mondays, so the dates can't
  // explain the empty result. View N on 6 March is empty because that is a Tuesday.
  const Case cases[] = {
      {"W", "2012-03-04", "2012-03-10", monday}, {"K", "2012-03-05", "2012-03-09", monday},
      {"E", "2012-03-04", "2012-03-10", monday}, {"N", "2012-03-05", "2012-03-05", monday},
      {"R", "2012-03-05", "2012-03-05", monday}, {"N", "2012-03-06", "2012-03-06", {}},
      {"M", "2012-03-01", "2012-03-31", {}},     {"O", "2012-03-01", "2012-03-31", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.view, "RoomA", c.first, c.last), c.expected) << c.view << " " << c.first;
  }
}

// With neither weekday, dates nor hours given, the period applies on a Tuesday as well, and its
// times are filled from the scheduler's day, 07:00 to 23:30.
TEST_P(Expand, WholeDayUnavailableGivesTheSchedulerDay) {
  addUnavailable("RoomA", std::nullopt, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(expand("N", "RoomA", "2012-03-06", "2012-03-06"), Rows{"-1 2012-03-06 07:00-23:30 RoomA a=- m=- f=-"});
}

// Rows are replaced per user and purpose. Five days with two attendees give ten report rows, which
// must survive all the schedule expansions that follow.
TEST_P(Expand, ReplacesOnlyTheUsersRowsOfThePurpose) {
  addBooking({"RoomA", "d", "2012-03-05 09:00", "2012-03-05 10:00", "2012-03-09", "Ann,Bob"});
  const Rows report = expand("W", "RoomA", "2012-03-04", "2012-03-10", true, ExpansionPurpose::kReport);
  ASSERT_EQ(report.size(), 10u);
  config().LoginID = "bob";
  expand("N", "RoomA", "2012-03-05", "2012-03-05");
  config().LoginID = "ann";
  EXPECT_EQ(expand("N", "RoomA", "2012-03-06", "2012-03-06").size(), 1u);
  // The series ended on 9 March, so this expansion writes nothing and would leave the row of 6
  // March behind if it didn't first remove ann's schedule rows.
  EXPECT_EQ(expand("N", "RoomA", "2012-03-10", "2012-03-10"), Rows{});  // ann's schedule rows replaced
  EXPECT_EQ(rows(ExpansionPurpose::kReport), report);                    // ann's report rows kept as they were
  EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM bookingtmp WHERE UserID='bob'").asInteger(), 1);
}

// A start on 31 January moves to the 29th in February 2012 and stays there, hence 29 March.
// "m4-6-1" means the last Friday of each month, 30 March.
TEST_P(Expand, AllResourcesOfTheMonthView) {
  addResource("RoomA");
  addResource("RoomB");
  addResource("Beamer", "Equipment");
  const auto a = std::to_string(addBooking({"RoomA", "md1", "2012-01-31 09:00", "2012-01-31 10:00", "2015-01-01"}));
  const auto b = std::to_string(addBooking({"RoomB", "m4-6-1", "2012-01-27 09:00", "2012-01-27 10:00", "2015-01-01"}));
  engine().Category = "Rooms";
  EXPECT_EQ(expand("O", "", "2012-03-01", "2012-03-31"),
            (Rows{a + " 2012-03-29 09:00-10:00 RoomA a= m=2012-03-01 f=2012-03-26",
                  b + " 2012-03-30 09:00-10:00 RoomB a= m=2012-03-01 f=2012-03-26"}));
}

TEST_P(Expand, LargeExpansionKeepsTheScratchTableWhole) {
  std::string attendees;
  for (int i = 0; i < 10; ++i) attendees += (i ? "," : "") + std::string("Person") + std::to_string(i);
  addBooking({"RoomA", "d", "2012-01-01 09:00", "2012-01-01 10:00", "2015-01-01", attendees});
  // The names are sorted because the order in which a database lists its indexes is of no interest
  // here.
  const auto indexes = [&] {
    std::vector<std::string> names;
    for (const db::IndexInfo& index : db().table("bookingtmp").indexes) names.push_back(index.name);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = indexes();
  // Asserting the count keeps the later comparison from passing on two empty lists.
  ASSERT_EQ(before.size(), 6u);
  const Rows rows = expand("S", "RoomA", "2012-03-01", "2012-06-08", true, ExpansionPurpose::kReport);
  // 1 March to 8 June is 31 + 30 + 31 + 8 = 100 days, each with ten attendees.
  ASSERT_EQ(rows.size(), 100u * 10u);
  EXPECT_EQ(rows.front(), "1 2012-03-01 09:00-10:00 RoomA a=Person0 m=2012-03-01 f=2012-02-27");
  EXPECT_EQ(indexes(), before);
  // The second run starts with 1000 rows already in the table and must replace them, not add to
  // them.
  EXPECT_EQ(expand("S", "RoomA", "2012-03-01", "2012-06-08", true, ExpansionPurpose::kReport).size(), 1000u);
}

QUORVAL_ON_ALL_BACKENDS(Expand);

}  // namespace
}  // namespace engine::testing
