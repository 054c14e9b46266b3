// TSchedule's recurrence operations over its fields, with cancelled dates read from
// table Recur, the end-date rule, the default end date change and the block questions.
#include "engine/schedule.h"
#include "engine/recurrence.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// Sets the schedule fields of the engine directly and calls the recurrence operations on them,
// with cancelled dates coming from table Recur. series() fills the fields that iterate() walks
// through, so it goes first. The later tests store bookings, blocks and resources and check what
// the same object answers about end dates, blocks and the resources of a view. Since the engine
// and its config are shared within a test, a field set for one check still holds for the next.
class Schedule : public EngineTest {
 protected:
  void series(std::int64_t id, const char* freq, const char* start, const char* end, const char* rangeStart,
              const char* rangeEnd) {
    engine().CurrentID = id;
    engine().Freq = freq;
    engine().SeriesStart = day(start);
    engine().SeriesEnd = day(end);
    engine().RangeStart = day(rangeStart);
    engine().RangeEnd = day(rangeEnd);
  }
  // FirstOccurrence has to start the walk, as NextOccurrence goes on from the state it leaves; the
  // zero date marks the end of both.
  std::vector<std::string> iterate() {
    std::vector<std::string> dates;
    for (util::Date at = engine().FirstOccurrence(); at != util::Date(); at = engine().NextOccurrence()) {
      dates.push_back(at.iso());
    }
    return dates;
  }
};

using Dates = std::vector<std::string>;

TEST_P(Schedule, FirstAndNextOccurrenceSkipCancelledDates) {
  cancel(7, "2012-03-07");
  cancel(7, "2012-03-21");
  cancel(8, "2012-03-14");  // another booking's
  // The Wednesdays are 7, 14, 21 and 28 March. Booking 7 has the 7th and 21st cancelled, while the
  // 14th stays because its Recur row belongs to booking 8.
  series(7, "w1", "2012-03-07", "2012-03-28", "2012-03-01", "2012-03-31");
  EXPECT_EQ(iterate(), (Dates{"2012-03-14", "2012-03-28"}));
  EXPECT_EQ(engine().CurrentDate, kPastLastDate);
}

TEST_P(Schedule, FirstOccurrenceIsZeroWhenEveryDateIsCancelled) {
  cancel(7, "2012-03-05");
  cancel(7, "2012-03-06");
  // The series runs on to 2015, but the range holds two days and both are cancelled. The search
  // stops at the end of the range, and asking again still gives the zero date.
  series(7, "d", "2012-03-01", "2015-01-01", "2012-03-05", "2012-03-06");
  EXPECT_EQ(engine().FirstOccurrence(), util::Date());
  EXPECT_EQ(engine().NextOccurrence(), util::Date());
}

TEST_P(Schedule, SeriesEndIsTheLastPossibleDate) {
  series(7, "w1", "2012-03-07", "2012-03-14", "2012-03-01", "2012-03-31");
  EXPECT_EQ(iterate(), (Dates{"2012-03-07", "2012-03-14"}));
  // One day less than above: the series now ends on Tuesday the 13th, so Wednesday the 14th drops
  // out. The end date itself counts as a possible date.
  series(7, "w1", "2012-03-07", "2012-03-13", "2012-03-01", "2012-03-31");
  EXPECT_EQ(iterate(), (Dates{"2012-03-07"}));
}

TEST_P(Schedule, RecurRowAddedBetweenIterationsIsSeen) {
  series(7, "d", "2012-03-01", "2015-01-01", "2012-03-05", "2012-03-06");
  EXPECT_EQ(engine().FirstOccurrence().iso(), "2012-03-05");
  // The fields stay as they were; the new row alone moves the answer, so cancelled dates must be
  // read afresh whenever a walk starts.
  cancel(7, "2012-03-05");
  EXPECT_EQ(engine().FirstOccurrence().iso(), "2012-03-06");
}

TEST_P(Schedule, OccurrenceListLeavesCancelledDatesOut) {
  cancel(7, "2012-03-05");  // in the week before the start date: the Monday series' first day
  // The range lies in January, before the series begins, and the list is still full:
  // OccurrenceList goes by the start and end of the series.
  series(7, "w1-42", "2012-03-07", "2012-03-16", "2012-01-01", "2012-01-01");
  // Day numbers, where 40975 is 7 March 2012 and 40984 is 16 March, the end date. The weekdays
  // below follow the order of these dates, Wednesday first, not that of the calendar week.
  EXPECT_EQ(engine().OccurrenceList(), "40975,40977,40980,40982,40984");
  EXPECT_EQ(engine().OccurrenceWeekdays(), "WeFrMo");
  engine().Freq = "";
  EXPECT_EQ(engine().OccurrenceList(), "");
  // No number follows the "w" here, unlike "w1-42". Such a code throws, whereas an empty one
  // simply gives an empty list.
  engine().Freq = "w-42";
  EXPECT_THROW(engine().OccurrenceList(), std::invalid_argument);
}

TEST_P(Schedule, EndDateForFollowsTheCode) {
  engine().SeriesStart = day("2012-03-07");
  engine().Freq = "s";
  // A one-time booking ends on its start date whatever date is passed in.
  EXPECT_EQ(engine().EndDateFor(day("2012-06-01")), day("2012-03-07"));
  engine().Freq = "w1";
  EXPECT_EQ(engine().EndDateFor(day("2012-06-01")), day("2012-06-01"));
  // A zero date asks for the default: the built-in end date at first, the configured EndDate once
  // DefaultEndDate is off.
  EXPECT_EQ(engine().EndDateFor(util::Date()), config::kBuiltInRecurEndDate);
  config().DefaultEndDate = false;
  config().EndDate = day("2013-12-31");
  EXPECT_EQ(engine().EndDateFor(util::Date()), day("2013-12-31"));
}

TEST_P(Schedule, ChangeDefaultEndDateStopsAtTheFirstConflict) {
  const util::Date oldEnd = day("2015-01-01");
  const auto first = addBooking({"RoomA", "w1", "2012-03-07 09:00", "2012-03-07 10:00", "2015-01-01"});
  const auto second = addBooking({"RoomB", "d", "2012-03-07 09:00", "2012-03-07 10:00", "2015-01-01"});
  const auto once = addBooking({"RoomB", "s", "2015-01-01 09:00", "2015-01-01 10:00"});
  const auto other = addBooking({"RoomB", "d", "2012-03-07 09:00", "2012-03-07 10:00", "2014-12-31"});
  std::vector<std::string> tested;
  // Stands in for the conflict search and notes what it was handed. By then the schedule must hold
  // the booking with its new end date, and RangeEnd must match it, or a search would not cover the
  // added years.
  const auto conflictsInRoomB = [&](TSchedule& s) {
    tested.push_back(s.Resource + " " + s.Freq + " " + s.SeriesStart.iso() + ".." + s.SeriesEnd.iso());
    EXPECT_EQ(s.RangeEnd, s.SeriesEnd);
    return s.Resource == "RoomB";
  };
  // RoomA passes and RoomB is refused, so the second booking's ID comes back and EditID points to
  // it.
  EXPECT_EQ(engine().ChangeDefaultEndDate(oldEnd, false, conflictsInRoomB), second);
  EXPECT_EQ(tested, (std::vector<std::string>{"RoomA w1 2012-03-07..2099-12-31", "RoomB d 2012-03-07..2099-12-31"}));
  EXPECT_EQ(engine().EditID, second);
  // All three bookings that ended on the old date still do. RoomA's change was not kept either,
  // although its own test passed: a conflict leaves the table untouched.
  EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM Bookings WHERE EndDate=?", {oldEnd}).asInteger(), 3);

  // With true the conflict in RoomB no longer stops the change, and -1 says that no booking did.
  EXPECT_EQ(engine().ChangeDefaultEndDate(oldEnd, true, conflictsInRoomB), -1);
  const auto endOf = [&](std::int64_t id) {
    return db().queryValue("SELECT EndDate FROM Bookings WHERE ID=?", {static_cast<long long>(id)}).asDate();
  };
  EXPECT_EQ(endOf(first), config::kBuiltInRecurEndDate);
  EXPECT_EQ(endOf(second), config::kBuiltInRecurEndDate);
  EXPECT_EQ(endOf(once), oldEnd);              // one-time bookings keep their date
  EXPECT_EQ(endOf(other), day("2014-12-31"));  // series ending elsewhere too
}

TEST_P(Schedule, BlockQuestionsReadTheFileAsItIsNow) {
  EXPECT_EQ(engine().ResourceCondition("RoomA", false), "Resource='RoomA'");
  // A line that starts with byte 07 is a member of the block named above it. The hex escape ends
  // at the R, which is no hex digit; a name starting with A to F would be swallowed by it and
  // needs a split literal.
  writeBlocks("Hall\r\n\x07RoomA\r\n\x07RoomB\r\n");
  // The same question as before the file was written now has another answer, so the blocks can't
  // be cached from the first call. A booking of the whole block also concerns its member.
  EXPECT_EQ(engine().ResourceCondition("RoomA", false), "Resource='RoomA' OR Resource='Hall'");
  EXPECT_EQ(engine().BlockOf("RoomB"), "Hall");
  EXPECT_EQ(engine().BlockMembers("Hall"), (std::vector<std::string>{"RoomA", "RoomB", "Hall"}));
  EXPECT_TRUE(engine().IsBlock("Hall"));
  addResource("RoomA", "Rooms");
  addResource("RoomB", "Labs");
  // RoomA is in Rooms but RoomB is in Labs, which keeps the block out of Rooms.
  EXPECT_FALSE(engine().BlockInCategory("Hall", "Rooms"));
  EXPECT_TRUE(engine().BlockInCategory("Hall", "All"));
  EXPECT_FALSE(engine().BlockInCategory("Hall", ""));
}

TEST_P(Schedule, ViewResourcesByView) {
  addResource("RoomB");
  addResource("RoomA");
  addResource("Lab", "Labs");
  addResource("Old", "Rooms", false);
  // RoomB alone is listed here. Views "A" and "O" show both rooms all the same, while "R" and "E"
  // keep to this table as long as LimitRAAG is on.
  db().execute("INSERT INTO RAAG (Resource) VALUES ('RoomB')");
  engine().Resource = "RoomA";
  engine().Category = "Rooms";
  using Names = std::vector<std::string>;
  config().LimitRAAG = true;
  for (const char* view : {"A", "O"}) {
    config().GridState = view;
    EXPECT_EQ(engine().ViewResources(), (Names{"RoomA", "RoomB"})) << view;
  }
  for (const char* view : {"R", "E"}) {
    config().GridState = view;
    EXPECT_EQ(engine().ViewResources(), (Names{"RoomB"})) << view;
  }
  config().LimitRAAG = false;
  // The view is still "E" from the loop above, so the limit is the one thing that changed.
  EXPECT_EQ(engine().ViewResources(), (Names{"RoomA", "RoomB"}));
  for (const char* view : {"N", "W", "K", "M", "S"}) {
    config().GridState = view;
    EXPECT_EQ(engine().ViewResources(), (Names{"RoomA"})) << view;
  }
  config().GridState = "A";
  engine().Category = "All";
  // Old was missing under category Rooms but appears under All. The names come sorted, not in the
  // order they were added.
  EXPECT_EQ(engine().ViewResources(), (Names{"Lab", "Old", "RoomA", "RoomB"}));
}

QUORVAL_ON_ALL_BACKENDS(Schedule);

}  // namespace
}  // namespace engine::testing
