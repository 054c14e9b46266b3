// DeleteBooking and the waiting list: what a deletion removes and records, and which
// waiting requests the freed time turns into bookings.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "engine/booking_loader.h"
#include "save_fixture.h"

namespace engine::testing {
namespace {

// Deletes a stored booking and checks what remains in the booking, equipment, cancellation, audit
// and waiting-list tables. SetUp stores one booking of Room 1 from 10:00 to 12:00 and loads it as
// the engine's OldMeetRec, which the waiting-list search takes as the freed time. Tests then add
// requests through addRequest, call DeleteBooking and compare the bookings left as text. A request
// that fits is saved as a new booking in the same call, and a refusal of that booking shows up in
// the engine's Message, not in the return value.
class DeleteBooking : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the lines
    // below would run with no database or engine.
    if (IsSkipped()) return;
    addRoom({"Room 1"});
    freed_ = addBooking({.resource = "Room 1", .freq = "s", .start = "2012-03-05 10:00", .end = "2012-03-05 12:00",
                         .contact = "Ann", .topic = "Budget"});
    addEquipment(freed_, "Projector");
    ASSERT_TRUE(loadOld(freed_));
  }
  // The times bound the window the requester accepts, while `hours` is the length wanted within
  // it. The room and topic are fixed, so tests vary only time, contact and date.
  void addRequest(const char* from, const char* to, double hours, const std::string& contact = "Carl",
                  const char* date = "2012-03-05") {
    db().execute("INSERT INTO WaitingList (RequestDate,StartTime,EndTime,TimeLength,Description,Contact,Resource) "
                 "VALUES (?,?,?,?,'Interviews',?,'Room 1')",
                 {day(date), hm(from), hm(to), hours, contact});
  }
  // The bookings left: "<start>-<end> <topic> <contact> <login>".
  std::vector<std::string> bookings() {
    auto query = db().prepare("SELECT StartTime,EndTime,Description,Contact,LoginID FROM Bookings ORDER BY StartTime");
    std::vector<std::string> rows;
    while (query->step()) {
      rows.push_back(query->column(0).asDateTime().iso().substr(0, 16) + "-" +
                     query->column(1).asDateTime().iso().substr(11, 5) + " " + query->column(2).asText() + " " +
                     query->column(3).asText() + " " + query->column(4).asText());
    }
    return rows;
  }

  std::int64_t freed_ = 0;
};

using Rows = std::vector<std::string>;

TEST_P(DeleteBooking, RemovesTheRowsAndRecordsTheDeletionOnce) {
  // The cancelled date is a row in Recur, not in Bookings, and it must outlive DeleteBooking until
  // DeleteCancelledOccurrences is called.
  cancel(freed_, "2012-03-12");
  EXPECT_TRUE(engine().DeleteBooking(freed_));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Recur"), 1) << "cancelled occurrences go only with the whole series";
  EXPECT_EQ(count("SELECT COUNT(*) FROM Audit WHERE ActionCode=3 AND LoginID='ann'"), 1);
  EXPECT_FALSE(engine().DeleteBooking(freed_)) << "already gone";
  // The failed second call must not write an audit row of its own, so the total stays at one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Audit"), 1);
  engine().DeleteCancelledOccurrences(freed_);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Recur"), 0);
}

TEST_P(DeleteBooking, WaitingRequestThatFitsBecomesABookingAndLeavesTheList) {
  // Starting at the freed 10:00, 2.5 hours would end at 12:30, past 12:00. As this request is
  // stored first, the test also shows that one which does not fit does not hold up the others.
  addRequest("09:00", "13:00", 2.5, "Dan");  // longer than the two freed hours
  addRequest("09:00", "13:00", 1.5);
  addRequest("09:00", "13:00", 1.5);         // the same request twice goes at once
  addRequest("09:00", "13:00", 1.5, "Carl", "2012-03-06");
  ASSERT_TRUE(engine().DeleteBooking(freed_));
  EXPECT_EQ(engine().Message, "");
  EXPECT_EQ(bookings(), Rows{"2012-03-05 10:00-11:30 Interviews Carl ann"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM WaitingList"), 2) << "the 2.5-hour request and the other date stay";
  EXPECT_EQ(count("SELECT COUNT(*) FROM WaitingList WHERE TimeLength=2.5"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Audit"), 2) << "the deletion and the new booking";
}

// The booking would start at the freed 10:00, so the window must open by then and close no earlier
// than 10:00 plus the length, which must also end by 12:00. Equal ends fit: 1.5 hours gives 11:30,
// and 2.0 gives 12:00. A window from 10:30 fails although an hour from 10:30 lies in the freed
// time, and one closing at 10:45 fails because one hour ends at 11:00.
TEST_P(DeleteBooking, RequestMustAcceptTheFreedStartAndItsEnd) {
  const std::vector<std::tuple<const char*, const char*, double, bool>> cases = {
      {"10:00", "11:30", 1.5, true},   {"10:30", "13:00", 1.0, false}, {"09:00", "10:45", 1.0, false},
      {"08:00", "20:00", 2.0, true},   {"08:00", "20:00", 0.7, true},
  };
  for (const auto& [from, to, hours, fits] : cases) {
    db().exec("DELETE FROM WaitingList");
    addRequest(from, to, hours);
    const auto found = engine().FindWaitingRequest(engine().OldMeetRec);
    EXPECT_EQ(found.has_value(), fits) << from << "-" << to << " " << hours;
    if (found) {
      EXPECT_EQ(found->Topic, "Interviews");
      EXPECT_EQ(found->Contact, "Carl");
      EXPECT_EQ(found->TimeLength, hours);
      // The start is that of the freed booking, not the start of the request's window, such as
      // 08:00.
      EXPECT_EQ(found->StartTime, engine().OldMeetRec.StartTime);
    }
  }
}

TEST_P(DeleteBooking, RefusedWaitingBookingLeavesTheRequestAndTheDeletionStands) {
  addRequest("09:00", "13:00", 1.5);
  // The block lies inside the would-be booking from 10:00 to 11:30, so the request matches the
  // freed time but its save is refused.
  addUnavailable("Room 1", std::nullopt, nullptr, nullptr, "11:00", "11:15");
  ASSERT_TRUE(engine().DeleteBooking(freed_));
  EXPECT_EQ(engine().Message, "Room 1 is not available at this time.");
  EXPECT_EQ(bookings(), Rows{});
  EXPECT_EQ(count("SELECT COUNT(*) FROM WaitingList"), 1);
}

TEST_P(DeleteBooking, WaitingBookingOfAFractionOfAnHourRoundsToTheMinute) {
  // 0.7 hours is 42 minutes, but 0.7 has no exact binary form, so the end must be rounded to come
  // out at 10:42.
  addRequest("09:00", "13:00", 0.7);
  ASSERT_TRUE(engine().DeleteBooking(freed_));
  EXPECT_EQ(bookings(), Rows{"2012-03-05 10:00-10:42 Interviews Carl ann"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM WaitingList"), 0);
}

QUORVAL_ON_ALL_BACKENDS(DeleteBooking);

}  // namespace
}  // namespace engine::testing
