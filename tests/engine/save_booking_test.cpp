// SaveBooking: every refusal with its message and nothing written, then what a stored
// booking leaves: the row, its equipment, its audit row, the status rule and a change.
#include <gtest/gtest.h>

#include <functional>

#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "engine/save_checks.h"
#include "save_fixture.h"
#include "util/files.h"

namespace engine::testing {
namespace {

// Each test prepares a booking in the engine's fields, adjusts it, calls save() and compares the
// text it returns, which is empty once the booking is stored. The tests then query the tables to
// see what the save left behind. Room 1, Room 2 and Secure are added anew for each test, but
// inside one test the database, engine and config() carry over from save to save. A booking stored
// earlier can therefore refuse a later one. Changes to the booking's fields must follow prepare(),
// which resets them.
class SaveBooking : public SaveTest {
 protected:
  // A skip raised in the base SetUp only leaves that function, so it has to be tested here before
  // rooms are added.
  void SetUp() override {
    SaveTest::SetUp();
    if (IsSkipped()) return;
    addRoom({"Room 1", 20});
    addRoom({"Room 2"});
    addRoom({"Secure", 10, "S"});
  }
};

// "person1@example.org,person2@example.org,...": `count` distinct attendees.
std::string attendeeList(int count, const std::string& stem = "person") {
  std::string list;
  // The comma goes before each entry but the first, so the list never ends in an empty entry,
  // which would stop the attendee walk.
  for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + stem + std::to_string(i) + "@example.org";
  return list;
}

// One row of the refusal table: setUp spoils the prepared booking or its surroundings in one way,
// and message is the whole text expected back.
struct Refusal {
  const char* name;
  std::function<void()> setUp;  // after a plain booking of Room 1 was prepared
  const char* message;
};

TEST_P(SaveBooking, EachRefusalHasItsMessageAndWritesNothing) {
  // The partner for the conflict rows: Room 2, Bob and the Projector are taken 08:00 to 09:00, so
  // the prepared 08:30 to 09:30 booking overlaps it by half an hour.
  const std::int64_t stored = addBooking({.resource = "Room 2", .freq = "s", .start = "2012-03-05 08:00",
                                          .end = "2012-03-05 09:00", .attendees = "Bob"});
  addEquipment(stored, "Projector");
  // A conflict message names the resource being asked for, not the one holding the equipment or
  // attendee: Bob sits in Room 2, yet the text says Room 1. In the long list, 501 generated names
  // plus Bob give 502, and the count is refused before Bob's conflict is reported.
  const std::vector<Refusal> refusals = {
      {"no resource", [this] { engine().Resource = ""; },
       "Cannot create a booking unless a resource is selected"},
      {"the search entry", [this] { engine().Resource = "Find available"; },
       "Cannot create a booking unless a resource is selected"},
      {"a resource deleted meanwhile", [this] { engine().Resource = "Ghost"; },
       "Cannot create a booking because this resource no longer exists: Ghost"},
      {"no contact while one is required",
       [this] {
         // The empty name is refused only while this setting is on; the loop turns it off again
         // after the row.
         config().Contact = true;
         engine().MeetRec.Contact = "";
       },
       "Cannot create a booking unless the contact name is entered"},
      {"a series ending before it starts",
       [this] {
         // The frequency makes it a series, whose end of 4 March falls one day before the prepared
         // start of 5 March.
         engine().MeetRec.Freq = "w1";
         engine().MeetRec.EndDate = day("2012-03-04");
       },
       "Cannot have an end date earlier than booking date"},
      {"an end before the start", [this] { engine().MeetRec.EndTime = *util::DateTime::parseIso("2012-03-05 08:00"); },
       "Cannot have a start time earlier than the end time"},
      {"a level below the resource's",
       [this] {
         // Level U does not reach Secure, which was added with security S. Only engine().Resource
         // changes here, while MeetRec.Resource still says Room 1.
         config().AccessLevel = "U";
         engine().Resource = "Secure";
       },
       "You do not have permission to book the resource: Secure"},
      {"equipment taken", [this] { setEquipment("Projector"); },
       "Equipment cannot be booked due to time conflict with equipment booked to resource Room 1 on 3/5/2012, ."},
      {"unavailable",
       [this] { addUnavailable("Room 1", 2, nullptr, nullptr, "08:30", "09:00"); },
       "Room 1 is not available at this time."},
      {"the resource taken", [this] { engine().Resource = "Room 2"; },
       "Resource cannot be booked due to time conflict with resource Room 2 on 3/5/2012, ."},
      {"too many people", [this] { engine().MeetRec.Attendance = 21; },
       "Resource cannot be booked because Room 1 can only accomodate a maximum of 20 people."},
      {"more attendees than a booking may list",
       [this] { engine().MeetRec.Attendees = attendeeList(kMaxAttendees + 1) + ",Bob"; },
       "Cannot create a booking with more than 500 attendees; this one lists 502."},
      {"the second attendee taken", [this] { engine().MeetRec.Attendees = "Ann, Bob"; },
       "Resource cannot be booked due to attendee time conflict with resource Room 1 on 3/5/2012, ."},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    prepare("Room 1", "2012-03-05 08:30", "2012-03-05 09:30");
    // Set after prepare(), which puts the action back to N; a refused save that reset it would
    // then show.
    config().BookingAction = "C";
    refusal.setUp();
    EXPECT_EQ(save(), refusal.message);
    // Checked on every row, so the flag must be set for the capacity refusal and be false again
    // for the refusals that follow it.
    EXPECT_EQ(engine().CapacityRefused, std::string(refusal.name) == "too many people");
    EXPECT_EQ(config().BookingAction, "C") << "a refused save leaves the action as it was";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Audit"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MailOutbox"), 0);
    // prepare() does not undo these settings or the unavailable period. Left in place, the Monday
    // 08:30 to 09:00 period on Room 1 would still overlap the bookings of later rows.
    config().Contact = false;
    config().AccessLevel = "A";
    db().exec("DELETE FROM ResourcesUnavailable");
  }
}

TEST_P(SaveBooking, CapacityIsTheSmallestOfABlockAndItsMembers) {
  // Hall heads the block and the two marked lines are its members. Its own capacity of 100 gives
  // way to the smallest member, RoomB with 25.
  writeBlocks("Hall\r\n\x07RoomA\r\n\x07RoomB\r\n");
  addRoom({"Hall", 100});
  addRoom({"RoomA", 30});
  addRoom({"RoomB", 25});
  addRoom({"Closet", 0});
  EXPECT_EQ(engine().ResourceCapacity("Hall"), 25);
  EXPECT_EQ(engine().ResourceCapacity("Ghost"), 0);
  // The limit itself is still allowed: 20 people fit Room 1 and 21 do not. A capacity of 0 is a
  // real limit too, so Closet takes a booking for 0 people but not for 1.
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"Room 1", 20, ""},
      {"Room 1", 21, "Resource cannot be booked because Room 1 can only accomodate a maximum of 20 people."},
      {"Hall", 26, "Resource cannot be booked because Hall can only accomodate a maximum of 25 people."},
      {"Closet", 1, "Resource cannot be booked because Closet can only accomodate a maximum of 0 people."},
      {"Closet", 0, ""},
  };
  // Every case gets its own hour, so a booking stored by one case cannot cause a time conflict in
  // the next.
  int hour = 8;
  for (const auto& [resource, attendance, message] : cases) {
    const std::string start = "2012-03-05 " + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ":00";
    // The end is one hour later, so its padding stops one hour sooner: hour 8 gives 09:00 and hour
    // 9 gives 10:00.
    const std::string end = "2012-03-05 " + std::string(hour < 9 ? "0" : "") + std::to_string(hour + 1) + ":00";
    prepare(resource, start.c_str(), end.c_str());
    ++hour;
    engine().MeetRec.Attendance = attendance;
    EXPECT_EQ(save(), message) << resource << " " << attendance;
  }
}

TEST_P(SaveBooking, StoredBookingHasItsRowEquipmentAndAuditRow) {
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:30", "w1-10", "2012-06-30");
  TMeetRec& b = engine().MeetRec;
  b.Topic = "Budget 'Q2'";
  b.Notes = "bring figures";
  b.Attendees = "Ann,Bob";
  b.Catering = "coffee";
  b.Color = 255;
  b.Attendance = 12;
  // An empty login is stored as "unknown" in the booking row, while the audit row below still
  // carries "ann", so the audit does not take its login from this field.
  b.LoginID = "";
  // The empty entry ends the equipment list: Projector and Screen are stored, Ignored is not,
  // hence the count of 2 below.
  setEquipment("Projector;Screen;;Ignored");
  config().BookingAction = "A";
  ASSERT_EQ(save(), "");
  // A successful save puts the action back to N, in contrast to a refused one, which leaves it
  // alone.
  EXPECT_EQ(config().BookingAction, "N");
  auto row = db().prepare("SELECT ID,Resource,StartDate,StartTime,EndTime,Freq,Description,Contact,Notes,Attendees,"
                          "LoginID,EndDate,Catering,Status,Color,Attendance FROM Bookings");
  ASSERT_TRUE(row->step());
  const std::int64_t id = row->column(0).asInteger();
  std::vector<std::string> values;
  // Column 0 is the generated ID, read separately above; columns 1 to 15 are compared as text in
  // the order of the SELECT.
  for (int i = 1; i < 16; ++i) values.push_back(row->column(i).asText());
  EXPECT_EQ(values, (std::vector<std::string>{"Room 1", "2012-03-05", "2012-03-05 09:00:00", "2012-03-05 10:30:00",
                                              "w1-10", "Budget 'Q2'", "Ann", "bring figures", "Ann,Bob", "unknown",
                                              "2012-06-30", "coffee", "P", "255", "12"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings WHERE BookingID=" + std::to_string(id)), 2);
  auto audit = db().prepare("SELECT LoginID,ActionTime,ActionCode FROM Audit");
  ASSERT_TRUE(audit->step());
  EXPECT_EQ(audit->column(0).asText(), "ann");
  EXPECT_EQ(audit->column(1).asDateTime().iso(), "2012-03-01 09:00:00");
  // A new booking is audited with code 0, a change with code 1.
  EXPECT_EQ(audit->column(2).asInteger(), 0);
  EXPECT_FALSE(audit->step());
}

TEST_P(SaveBooking, ChangeRewritesTheStoredRowAndAuditsAChange) {
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  setEquipment("Projector");
  ASSERT_EQ(save(), "");
  const std::int64_t id = db().queryValue("SELECT ID FROM Bookings").asInteger();
  // The new time, 09:30 to 11:00, overlaps the stored 09:00 to 10:00, so the save passes only if
  // the conflict check leaves out the booking being edited.
  prepareChange(id, "2012-03-05 09:30", "2012-03-05 11:00");
  setEquipment("Screen");
  ASSERT_EQ(save(), "") << "its own stored version is no conflict";
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 1);
  EXPECT_EQ(db().queryValue("SELECT EndTime FROM Bookings WHERE ID=?", {db::Value(id)}).asDateTime().iso(),
            "2012-03-05 11:00:00");
  EXPECT_EQ(db().queryValue("SELECT Resource FROM EquipmentBookings WHERE BookingID=?", {db::Value(id)}).asText(),
            "Screen");
  // Counted over the whole table: the Projector row must be gone, not merely joined by the Screen
  // row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Audit WHERE ActionCode=1"), 1);

  // The booking deleted by another session before the change was saved: stored anew.
  prepareChange(id, "2012-03-05 12:00", "2012-03-05 13:00");
  // Deleted after prepareChange() has loaded the row, so the engine still holds an EditID that
  // matches nothing; the save must insert under another ID.
  db().execute("DELETE FROM Bookings WHERE ID=?", {db::Value(id)});
  ASSERT_EQ(save(), "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE ID<>" + std::to_string(id)), 1);
}

TEST_P(SaveBooking, EquipmentThatCannotBeStoredRefusesTheWholeSave) {
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  setEquipment("A name far too long for its column");
  const std::string message = save();
  // Only the start of the message is compared, because the database's own explanation follows the
  // colon. This failure comes back as a refusal text, not as an exception.
  EXPECT_EQ(message.rfind("The booking was not saved because its equipment could not be stored: ", 0), 0u) << message;
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Audit"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings"), 0);
  EXPECT_NE(util::readFileBytes(config().ErrorLogFile()).value_or("").find("EquipmentBookings"), std::string::npos);
}

// A write the database refuses once the checks have passed (here the audit table is gone; a
// full disk or unwritable files end the same way) ends the save with an error that says the
// booking was not saved, and leaves nothing of it.
TEST_P(SaveBooking, WriteTheDatabaseRefusesSaysTheBookingWasNotSaved) {
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  setEquipment("Projector");
  db().exec("DROP TABLE Audit");
  try {
    // Unlike a refusal, this failure leaves save() as a db::Error, so returning at all counts as a
    // test failure.
    save();
    ADD_FAILURE() << "the save went through";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("The booking could not be saved: ", 0), 0u) << e.what();
  }
  // The booking and equipment rows must vanish together with the failed audit write, which holds
  // only if they share its transaction.
  for (const char* table : {"Bookings", "EquipmentBookings", "MailOutbox"}) {
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
}

TEST_P(SaveBooking, DoubleBookingAllowedStillRefusesTakenEquipment) {
  config().AllowDoubleBooking = true;
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  engine().MeetRec.Attendees = "Bob";
  setEquipment("Projector");
  ASSERT_EQ(save(), "");
  // prepare() also clears the equipment, so this second booking shares the room, time and attendee
  // with the first but does not ask for the Projector.
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  engine().MeetRec.Attendees = "Bob";
  ASSERT_EQ(save(), "") << "the resource and the attendee may be booked twice";
  prepare("Room 2", "2012-03-05 09:30", "2012-03-05 10:00");
  setEquipment("Projector");
  EXPECT_EQ(save(),
            "Equipment cannot be booked due to time conflict with equipment booked to resource Room 2 on 3/5/2012, .");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 2);
}

TEST_P(SaveBooking, AttendeeWalkStopsAtTheFirstEmptyEntry) {
  addBooking({.resource = "Room 2", .freq = "s", .start = "2012-03-05 09:00", .end = "2012-03-05 10:00",
              .attendees = "Bob"});
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  // Bob is taken at this time, yet the save passes because the empty entry ends the walk before
  // him.
  engine().MeetRec.Attendees = "Ann,,Bob";
  EXPECT_EQ(save(), "");
  prepare("Secure", "2012-03-05 09:00", "2012-03-05 10:00");
  // The name in quotes contains a comma; the walk must get past it and still reach Bob, who causes
  // the refusal.
  engine().MeetRec.Attendees = "\"Smith, Ann\",Bob";
  EXPECT_EQ(save(), "Resource cannot be booked due to attendee time conflict with resource Secure on 3/5/2012, .");
}

// A full list is read in one pass against the bookings of the same time: the last entry
// still counts, inside another booking's text and in any letter case, and a list whose
// names meet no booking at that time is stored.
TEST_P(SaveBooking, AttendeeChecksHoldForAFullList) {
  addBooking({.resource = "Room 2",
              .freq = "s",
              .start = "2012-03-05 09:00",
              .end = "2012-03-05 10:00",
              .attendees = "Bob," + attendeeList(400, "guest")});
  addBooking({.resource = "Room 2",
              .freq = "d",
              .start = "2012-03-06 09:00",
              .end = "2012-03-06 10:00",
              .endDate = "2012-03-09",
              .attendees = "Joanne.Smith@example.org"});
  // Two entries short of the limit: with one name added the list has 499, and with an empty entry
  // and Bob it still stays within 500, so the count check refuses none of the cases.
  const std::string full = attendeeList(kMaxAttendees - 2);
  struct Case {
    const char* name;
    const char* start;
    std::string attendees;
    const char* message;
  } cases[] = {
      {"no name meets", "2012-03-05 09:30", full + ",carol@example.org", ""},
      {"the same names at a free time", "2012-03-05 10:00", full + ",GUEST400@example.org", ""},
      {"the last name meets", "2012-03-05 09:30", full + ",GUEST400@EXAMPLE.ORG",
       "Resource cannot be booked due to attendee time conflict with resource Room 1 on 3/5/2012, ."},
      {"inside another entry, in a series", "2012-03-08 09:30", full + ",ANNE.smith",
       "Resource cannot be booked due to attendee time conflict with resource Room 1 on 3/8/2012, every day."},
      {"after an empty entry nothing is tested", "2012-03-05 09:30", full + ",,Bob", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first ten characters are the date. Every case ends at 10:30, so the one starting at
    // 10:00 only touches the 09:00 to 10:00 booking and may reuse its names.
    const std::string date(c.start, 10);
    prepare("Room 1", c.start, (date + " 10:30").c_str());
    engine().MeetRec.Attendees = c.attendees;
    EXPECT_EQ(save(), c.message);
    // Removes what this case stored, or the 09:30 to 10:30 booking would take Room 1 from the next
    // case; the two bookings in Room 2 stay.
    db().exec("DELETE FROM Bookings WHERE Resource='Room 1'");
  }
}

// The checks of the booking's own fields need no write lock: while another session holds
// it, a refused booking is told so at once instead of waiting for the lock.
TEST_P(SaveBooking, FieldRefusalsDoNotWaitForTheWriteLock) {
  auto other = database().connect();
  // Held until the test ends, and declared after its connection so that it is released first. Were
  // the attendee count checked under the write lock, the save would have to wait here.
  db::Transaction held(*other, db::Transaction::Kind::kWrite);
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  engine().MeetRec.Attendees = attendeeList(kMaxAttendees + 1);
  EXPECT_EQ(save(), "Cannot create a booking with more than 500 attendees; this one lists 501.");
}

TEST_P(SaveBooking, PastMidnightOnANightShiftScheduler) {
  config().DayWrapsMidnight = true;
  config().StartTime = hm("18:00");
  config().EndTime = hm("06:00");
  prepare("Room 1", "2012-03-05 22:00", "2012-03-06 02:00");
  ASSERT_EQ(save(), "");
  EXPECT_EQ(db().queryValue("SELECT EndDate FROM Bookings").asDate().iso(), "2012-03-06");
  prepare("Room 1", "2012-03-06 01:00", "2012-03-06 03:00");
  // The stored booking runs until 02:00 on 6 March, and the message dates it by the evening it
  // began, 5 March. Starting exactly at 02:00, as below, is no conflict.
  EXPECT_EQ(save(), "Resource cannot be booked due to time conflict with resource Room 1 on 3/5/2012, .");
  prepare("Room 1", "2012-03-06 02:00", "2012-03-06 03:00");
  EXPECT_EQ(save(), "");
  // Unavailable early on Tuesdays: the Monday night booking reaches into it.
  addUnavailable("Room 2", 3, nullptr, nullptr, "01:00", "01:30");
  prepare("Room 2", "2012-03-05 22:00", "2012-03-06 02:00");
  EXPECT_EQ(save(), "Room 2 is not available at this time.");
  // Ends at 00:30, before the unavailable period starts at 01:00, so the same night is accepted.
  prepare("Room 2", "2012-03-05 22:00", "2012-03-06 00:30");
  EXPECT_EQ(save(), "");
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
QUORVAL_ON_ALL_BACKENDS(SaveBooking);

}  // namespace
}  // namespace engine::testing
