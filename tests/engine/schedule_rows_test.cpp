// scheduleRows: colours with their fallbacks, capacities and attendance totals of the
// schedule page's rows, on every database backend.
#include <gtest/gtest.h>

#include "data/colours.h"
#include "engine/schedule_rows.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// Stores bookings, expands a view over them with expand() and then reads what scheduleRows makes
// of the engine's state, so the expansion has to come first. One test follows the colour of a row
// through its fallbacks, the other the attendance summed over bookings that overlap in time. The
// setters write straight to table Bookings, so they too must run before the rows are built.
class ScheduleRows : public EngineTest {
 protected:
  void setColour(std::int64_t id, std::int64_t colour) {
    db().execute("UPDATE Bookings SET Color=? WHERE ID=?", {static_cast<long long>(colour), static_cast<long long>(id)});
  }
  void setAttendance(std::int64_t id, int attendance) {
    db().execute("UPDATE Bookings SET Attendance=? WHERE ID=?", {attendance, static_cast<long long>(id)});
  }
  // Returns a reference into `rows`, which must outlive it. It takes the first row with the ID,
  // enough for one-time bookings, and throws for a missing one, since there is no row to refer to.
  const ScheduleRow& rowOf(const std::vector<ScheduleRow>& rows, std::int64_t id) {
    for (const ScheduleRow& row : rows)
      if (row.ID == id) return row;
    throw std::out_of_range("no row for booking " + std::to_string(id));
  }
};

TEST_P(ScheduleRows, ColourFallsBackFromBookingToResourceTopicAndBooker) {
  addResource("RoomA", "Rooms", true, 12);
  addResource("RoomB", "Rooms", true, 4);
  // Of the two rooms RoomB alone gets a colour, so a booking in RoomA has to fall through to its
  // topic or its booker. The three colours differ, which shows where a row's colour came from.
  db().execute("UPDATE Resources SET Color=? WHERE Resource='RoomB'", {255});
  db().execute("INSERT INTO Topics (Topic,Color) VALUES ('Board',?)", {65280});
  db().execute("INSERT INTO Security (LoginID,Level,Color) VALUES ('ann','A',?)", {16711680});
  const auto own = addBooking({"RoomA", "s", "2012-03-05 08:00", "2012-03-05 09:00", nullptr, {}, {}, "Board"});
  // Its topic Board has a colour as well, 65280, but the resource is asked first and 255 wins.
  const auto byResource = addBooking({"RoomB", "s", "2012-03-05 09:00", "2012-03-05 10:00", nullptr, {}, {}, "Board"});
  const auto byTopic = addBooking({"RoomA", "s", "2012-03-05 10:00", "2012-03-05 11:00", nullptr, {}, {}, "Board"});
  // Topic Other has no row in Topics and RoomA no colour, which leaves the booker's 16711680.
  const auto byBooker = addBooking({"RoomA", "s", "2012-03-05 11:00", "2012-03-05 12:00", nullptr, {}, {}, "Other"});
  setColour(own, 12345);
  // The editor's "no colour" value is no colour: the chain goes on.
  setColour(byTopic, data::kNoColor);
  // With the limit on, view "R" shows just the resources listed in RAAG, and this test lists none
  // there.
  config().LimitRAAG = false;
  expand("R", "RoomA", "2012-03-05", "2012-03-05");

  const std::vector<ScheduleRow> rows = engine::scheduleRows(engine());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rowOf(rows, own).Color, 12345);
  EXPECT_EQ(rowOf(rows, byResource).Color, 255);
  EXPECT_EQ(rowOf(rows, byTopic).Color, 65280);
  EXPECT_EQ(rowOf(rows, byBooker).Color, 16711680);
  EXPECT_EQ(rowOf(rows, own).Capacity, 12);
  EXPECT_EQ(rowOf(rows, byResource).Capacity, 4);
  EXPECT_EQ(rowOf(rows, own).Description, "Board");
}

TEST_P(ScheduleRows, AttendanceTotalCountsOverlappingBookingsOfTheSameDateOnce) {
  addResource("RoomA");
  addResource("RoomB");
  const auto morning = addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 11:00"});
  const auto overlapping = addBooking({"RoomB", "s", "2012-03-05 10:00", "2012-03-05 12:00"});
  const auto touching = addBooking({"RoomB", "s", "2012-03-05 11:00", "2012-03-05 13:00"});
  // A daily series shows on every day of the week; only Monday's occurrence counts on Monday.
  const auto daily = addBooking({"RoomA", "d", "2012-03-04 10:30", "2012-03-04 10:45", "2012-03-10"});
  // Overlaps the morning booking but gets no attendance of its own; its total stays 0 instead of
  // taking over the 5.
  const auto without = addBooking({"RoomA", "s", "2012-03-05 09:30", "2012-03-05 10:00"});
  setAttendance(morning, 5);
  setAttendance(overlapping, 7);
  setAttendance(touching, 11);
  setAttendance(daily, 2);
  expand("E", "RoomA", "2012-03-04", "2012-03-10");

  const std::vector<ScheduleRow> rows = engine::scheduleRows(engine());
  // Looks for ID and date together, because the daily series has a row with the same ID on each
  // day of the week. A missing row gives -1, which can't be mistaken for a real total of 0.
  auto totalOn = [&](std::int64_t id, const char* date) {
    for (const ScheduleRow& row : rows)
      if (row.ID == id && row.MeetingDate == day(date)) return row.TotalAttendance;
    return -1;
  };
  // The booking from 11:00 starts just as this one ends and doesn't count: 5 + 7 + 2 = 14. The
  // overlapping one runs to 12:00 and does take in those 11, which makes 25.
  EXPECT_EQ(totalOn(morning, "2012-03-05"), 5 + 7 + 2);
  EXPECT_EQ(totalOn(overlapping, "2012-03-05"), 7 + 5 + 11 + 2);
  EXPECT_EQ(totalOn(touching, "2012-03-05"), 11 + 7);
  EXPECT_EQ(totalOn(daily, "2012-03-07"), 2);
  EXPECT_EQ(totalOn(without, "2012-03-05"), 0);
}

QUORVAL_ON_ALL_BACKENDS(ScheduleRows);

}  // namespace
}  // namespace engine::testing
