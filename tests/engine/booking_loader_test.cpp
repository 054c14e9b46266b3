// Loading a stored booking into the booking record, and the record's column widths.
#include "engine/booking_loader.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// Assigning to a text field cuts it to the width of its column, so code that fills the record need
// not check lengths; Attendees keeps its full 1000 characters.
TEST(TMeetRec, TextsAreCutToTheirColumnsByCharacter) {
  TMeetRec record;
  record.Freq = "w12345-1234";  // one character more than the column holds
  EXPECT_EQ(record.Freq, "w12345-123");
  record.Status = "Pending";
  EXPECT_EQ(record.Status, "P");
  record.Resource = "Konferenzr\xC3\xA4ume Nord";  // "Konferenzräume Nord": 19 characters
  // 15 characters are kept, the last being the space. They take 16 bytes because "ä" needs two, so
  // a cut at 15 bytes would lose the space.
  EXPECT_EQ(record.Resource, "Konferenzr\xC3\xA4ume ");
  record.Attendees = std::string(1000, 'a');
  EXPECT_EQ(record.Attendees.size(), 1000u);
}

class LoadMeetRecTest : public EngineTest {};

// The booking crosses midnight and repeats, so its four date and time fields all differ and a
// mix-up between them would show.
TEST_P(LoadMeetRecTest, CopiesTheRowAndLooksUpTheExtension) {
  db().execute("INSERT INTO Contacts (Name,Extension) VALUES (?,?)", {"Carl", "4711 ext. 12345678"});  // 18 characters
  const auto id = addBooking({"RoomA", "w1-42", "2012-03-07 22:00", "2012-03-08 01:30", "2014-06-30", "Ann,Bob",
                              "Carl", std::string(250, 't')});
  db().execute("UPDATE Bookings SET Notes=?,Catering=?,Color=?,Attendance=? WHERE ID=?",
               {"notes", "tea", 255, 12, static_cast<long long>(id)});
  const std::optional<TMeetRec> loaded = LoadMeetRec(db(), id);
  ASSERT_TRUE(loaded);
  const TMeetRec& record = *loaded;
  EXPECT_EQ(record.StartDate, day("2012-03-07"));
  EXPECT_EQ(record.StartTime.iso(), "2012-03-07 22:00:00");
  EXPECT_EQ(record.EndTime.iso(), "2012-03-08 01:30:00");
  // For a repeating booking this is the last day of the series, not the date on which the first
  // occurrence ends.
  EXPECT_EQ(record.EndDate, day("2014-06-30"));
  EXPECT_EQ(record.Resource, "RoomA");
  EXPECT_EQ(record.Topic.size(), 250u);
  EXPECT_EQ(record.Contact, "Carl");
  // The extension is not part of the booking: it is found in Contacts through the contact's name,
  // then cut from 18 characters to 15.
  EXPECT_EQ(record.Extension, "4711 ext. 12345");  // the record holds 15
  EXPECT_EQ(record.LoginID, "ann");
  EXPECT_EQ(record.Notes, "notes");
  EXPECT_EQ(record.Attendees, "Ann,Bob");
  EXPECT_EQ(record.Catering, "tea");
  EXPECT_EQ(record.Status, "P");
  EXPECT_EQ(record.Freq, "w1-42");
  EXPECT_EQ(record.Color, 255);
  EXPECT_EQ(record.Attendance, 12);
  EXPECT_EQ(record.Equipment, "");  // equipment is stored apart
}

TEST_P(LoadMeetRecTest, OneTimeBookingEndsOnTheDateOfItsEnd) {
  const auto id = addBooking({"RoomA", "s", "2012-03-07 22:00", "2012-03-08 01:30", "2015-01-01"});
  const std::optional<TMeetRec> record = LoadMeetRec(db(), id);
  ASSERT_TRUE(record);
  // With the code "s" the stored end date, 2015-01-01, is ignored and the date of the end time is
  // used, here the morning after the start.
  EXPECT_EQ(record->EndDate, day("2012-03-08"));
  EXPECT_EQ(record->Extension, "");
  // No booking has this identifier, and the result is then empty rather than a blank record.
  EXPECT_FALSE(LoadMeetRec(db(), id + 1));
}

QUORVAL_ON_ALL_BACKENDS(LoadMeetRecTest);

}  // namespace
}  // namespace engine::testing
