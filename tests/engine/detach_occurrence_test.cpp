// detachOccurrence: an occurrence of a series cancelled and replaced by a booking of its
// own in one transaction, the way a drag of one occurrence in the grid saves it.
#include "engine/detach_occurrence.h"

#include <gtest/gtest.h>

#include "data/equipment.h"
#include "db/connection.h"
#include "engine/booking_loader.h"
#include "save_fixture.h"

namespace engine::testing {
namespace {

class DetachOccurrenceTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    if (IsSkipped()) return;
    addRoom({"Room 1"});
    series_ = addBooking({.resource = "Room 1", .freq = "d", .start = "2012-03-05 09:00", .end = "2012-03-05 10:00",
                          .endDate = "2012-03-07", .contact = "Ann", .topic = "Standup"});
    addEquipment(series_, "Projector");
    addEquipment(series_, "Screen");
  }

  // Moves the occurrence on `date` to `from`-`to` on the same day the way the grid does:
  // the series as loaded before, saved as a one-time booking that carries the equipment
  // stored for the series.
  bool moveOccurrence(const char* date, const char* from, const char* to) {
    const TMeetRec loaded = LoadMeetRec(db(), series_).value();
    return detachOccurrence(engine(), {series_, day(date)}, [&] {
      TMeetRec moved = loaded;
      moved.Freq = "s";
      moved.StartDate = moved.EndDate = day(date);
      moved.StartTime = util::DateTime(day(date), hm(from));
      moved.EndTime = util::DateTime(day(date), hm(to));
      moved.Equipment = data::BookingEquipment(db(), series_);
      engine().MeetRec = moved;
      engine().OldMeetRec = moved;
      engine().EditID = -1;
      engine().Freq = "s";
      engine().Resource = moved.Resource.str();
      engine().SeriesStart = engine().RangeStart = moved.StartDate;
      engine().SeriesEnd = engine().RangeEnd = moved.EndDate;
      engine().BookStart = moved.StartTime;
      engine().BookEnd = moved.EndTime;
      engine().ResourceItems = moved.Equipment.str();
      config().BookingAction = "R";
      return save();
    });
  }

  std::string equipmentOf(std::int64_t id) { return data::BookingEquipment(db(), id); }

  std::int64_t series_ = 0;
};

TEST_P(DetachOccurrenceTest, MovingTheLastLiveOccurrenceKeepsItsEquipment) {
  cancel(series_, "2012-03-05");
  cancel(series_, "2012-03-07");
  // 09:30 overlaps the occurrence's own old time and equipment: cancelled, so no conflict.
  ASSERT_TRUE(moveOccurrence("2012-03-06", "09:30", "10:30")) << engine().Message;
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE ID=" + std::to_string(series_)), 0)
      << "no occurrence of the series is left";
  EXPECT_EQ(count("SELECT COUNT(*) FROM Recur"), 0);
  const std::int64_t moved = db().queryValue("SELECT ID FROM Bookings").asInteger();
  EXPECT_EQ(db().queryValue("SELECT StartTime FROM Bookings").asDateTime().iso(), "2012-03-06 09:30:00");
  EXPECT_EQ(equipmentOf(moved), "Projector;Screen");
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings"), 2) << "the series' rows went with it";
}

TEST_P(DetachOccurrenceTest, MovingOneOfSeveralOccurrencesKeepsTheSeriesAndCopiesItsEquipment) {
  ASSERT_TRUE(moveOccurrence("2012-03-06", "11:00", "12:00")) << engine().Message;
  EXPECT_EQ(equipmentOf(series_), "Projector;Screen");
  const std::int64_t moved =
      db().queryValue("SELECT ID FROM Bookings WHERE ID<>?", {db::Value(series_)}).asInteger();
  EXPECT_EQ(equipmentOf(moved), "Projector;Screen");
  EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM Recur WHERE RecurDate=?", {day("2012-03-06")}).asInteger(), 1);
}

TEST_P(DetachOccurrenceTest, RefusedMoveOfTheLastOccurrenceLeavesTheSeriesWhole) {
  cancel(series_, "2012-03-05");
  cancel(series_, "2012-03-07");
  addBooking({.resource = "Room 1", .freq = "s", .start = "2012-03-06 11:00", .end = "2012-03-06 12:00"});
  EXPECT_FALSE(moveOccurrence("2012-03-06", "11:30", "12:30"));
  EXPECT_NE(engine().Message.find("time conflict"), std::string::npos) << engine().Message;
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE ID=" + std::to_string(series_)), 1);
  EXPECT_EQ(equipmentOf(series_), "Projector;Screen");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Recur"), 2) << "only the two cancelled before";
}

QUORVAL_ON_ALL_BACKENDS(DetachOccurrenceTest);

}  // namespace
}  // namespace engine::testing
