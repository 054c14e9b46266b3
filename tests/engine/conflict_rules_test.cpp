// The conflict tests against stored bookings: strict overlap, blocks both ways, weekly
// days, cancelled occurrences, the booking's own stored version, midnight, attendees
// and equipment, on every database backend.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "save_fixture.h"

namespace engine::testing {
namespace {

// The block "Hall" with its members RoomA and RoomB, each member on a line that starts with the
// character 7. A hex escape takes in every hex digit that follows; the "R" ends it here, but a
// name starting with A to F would be swallowed in part.
constexpr const char* kHall = "Hall\r\n\x07RoomA\r\n\x07RoomB\r\n";

struct Stored {
  BookingSpec booking;
  std::vector<const char*> cancelled{};
};

// One row of the table below: what is stored, then the booking to be saved against it. The
// trailing fields have defaults for the common case, a new one-time booking in an ordinary day
// with no conflict expected.
struct Case {
  const char* name;
  std::vector<Stored> stored;
  std::string resource;
  const char* start;
  const char* end;
  std::string freq = "s";
  const char* endDate = nullptr;
  const char* detail = nullptr;  // the conflict's ConflictDetail; nullptr for none
  bool wraps = false;            // the scheduler day runs from 18:00 to 06:00
  bool changesFirst = false;     // the save changes the first stored booking
};

BookingSpec once(const std::string& resource, const char* start, const char* end) {
  return {.resource = resource, .freq = "s", .start = start, .end = end};
}

BookingSpec series(const std::string& resource, const std::string& freq, const char* start, const char* end,
                   const char* endDate) {
  return {.resource = resource, .freq = freq, .start = start, .end = end, .endDate = endDate};
}

class ConflictRules : public SaveTest {
 protected:
  // All cases of the table run in one test on one database, so the rows of the case before must go
  // first, or they would cause conflicts of their own. The day's limits are set along with the
  // flag, since a wrapping day ends at an earlier clock time than it starts.
  void reset(bool wraps) {
    db().exec("DELETE FROM Bookings; DELETE FROM Recur; DELETE FROM EquipmentBookings");
    config().DayWrapsMidnight = wraps;
    config().StartTime = wraps ? hm("18:00") : hm("07:00");
    config().EndTime = wraps ? hm("06:00") : hm("23:30");
  }
};

// Stores each case's bookings, prepares the engine with the new one and compares both the answer
// and the detail text. The blocks are written once, as reset() leaves them alone.
TEST_P(ConflictRules, ResourceConflictByCase) {
  writeBlocks(kHall);
  // The expected text names the resource asked for, even when a block or a member is what is
  // booked, then the date of the stored occurrence and the stored booking's pattern. A one-time
  // booking has no pattern, hence the bare ", .". Past midnight the date is the one on which the
  // stored occurrence starts: a booking on March 10 at 00:30 meets the daily one begun on March 9
  // at 23:00, so the text says 3/9/2012.
  const std::vector<Case> cases = {
      {"a booking that ends when the new one starts", {{once("Room 1", "2012-03-05 09:00", "2012-03-05 10:00")}},
       "Room 1", "2012-03-05 10:00", "2012-03-05 11:00"},
      {"a booking that starts when the new one ends", {{once("Room 1", "2012-03-05 11:00", "2012-03-05 12:00")}},
       "Room 1", "2012-03-05 10:00", "2012-03-05 11:00"},
      {"half an hour in common", {{once("Room 1", "2012-03-05 09:00", "2012-03-05 10:00")}}, "Room 1",
       "2012-03-05 09:30", "2012-03-05 10:30", "s", nullptr, "Room 1 on 3/5/2012, ."},
      {"another resource", {{once("Room 2", "2012-03-05 09:00", "2012-03-05 10:00")}}, "Room 1",
       "2012-03-05 09:00", "2012-03-05 10:00"},
      {"another date", {{once("Room 1", "2012-03-06 09:00", "2012-03-06 10:00")}}, "Room 1", "2012-03-05 09:00",
       "2012-03-05 10:00"},
      {"the block while a member is booked", {{once("RoomA", "2012-03-05 09:00", "2012-03-05 10:00")}}, "Hall",
       "2012-03-05 09:00", "2012-03-05 10:00", "s", nullptr, "Hall on 3/5/2012, ."},
      {"a member while the block is booked", {{once("Hall", "2012-03-05 09:00", "2012-03-05 10:00")}}, "RoomB",
       "2012-03-05 09:30", "2012-03-05 09:45", "s", nullptr, "RoomB on 3/5/2012, ."},
      {"a member while the other member is booked", {{once("RoomA", "2012-03-05 09:00", "2012-03-05 10:00")}},
       "RoomB", "2012-03-05 09:00", "2012-03-05 10:00"},
      {"Monday and Wednesday series against a Wednesday",
       {{series("Room 1", "w1-10", "2012-03-05 09:00", "2012-03-05 10:00", "2012-06-30")}}, "Room 1",
       "2012-03-21 09:00", "2012-03-21 10:00", "s", nullptr, "Room 1 on 3/21/2012, every 1 weeks on Monday,Wednesday."},
      {"Monday and Wednesday series against a Tuesday",
       {{series("Room 1", "w1-10", "2012-03-05 09:00", "2012-03-05 10:00", "2012-06-30")}}, "Room 1",
       "2012-03-20 09:00", "2012-03-20 10:00"},
      {"a new weekly series meets a one-time booking on its fourth Monday",
       {{once("Room 1", "2012-03-26 09:30", "2012-03-26 11:00")}}, "Room 1", "2012-03-05 09:00",
       "2012-03-05 10:00", "w1", "2012-12-31", "Room 1 on 3/26/2012, ."},
      {"a new Monday-and-Wednesday series meets a booking on the Monday before its start date",
       {{once("Room 1", "2012-03-05 09:00", "2012-03-05 10:00")}}, "Room 1", "2012-03-07 09:00",
       "2012-03-07 10:00", "w1-10", "2012-03-31", "Room 1 on 3/5/2012, ."},
      {"every second week: the series miss each other",
       {{series("Room 1", "w2", "2012-03-05 09:00", "2012-03-05 10:00", "2012-12-31")}}, "Room 1",
       "2012-03-12 09:00", "2012-03-12 10:00", "w2", "2012-12-31"},
      {"a cancelled occurrence does not conflict",
       {{series("Room 1", "w1", "2012-03-05 09:00", "2012-03-05 10:00", "2012-12-31"), {"2012-03-12"}}}, "Room 1",
       "2012-03-12 09:00", "2012-03-12 10:00"},
      {"the next occurrence does",
       {{series("Room 1", "w1", "2012-03-05 09:00", "2012-03-05 10:00", "2012-12-31"), {"2012-03-12"}}}, "Room 1",
       "2012-03-12 09:00", "2012-03-12 10:00", "d", "2012-03-19", "Room 1 on 3/19/2012, every 1 weeks."},
      {"a daily series ended before the booking",
       {{series("Room 1", "d", "2012-03-01 09:00", "2012-03-01 10:00", "2012-03-04")}}, "Room 1",
       "2012-03-05 09:00", "2012-03-05 10:00"},
      {"a change never meets its own stored version", {{once("Room 1", "2012-03-05 09:00", "2012-03-05 10:00")}},
       "Room 1", "2012-03-05 09:30", "2012-03-05 10:30", "s", nullptr, nullptr, false, true},
      {"past midnight: the next morning overlaps", {{once("Room 1", "2012-03-05 22:00", "2012-03-06 02:00")}},
       "Room 1", "2012-03-06 01:00", "2012-03-06 03:00", "s", nullptr, "Room 1 on 3/5/2012, .", true},
      {"past midnight: the same evening overlaps", {{once("Room 1", "2012-03-05 22:00", "2012-03-06 02:00")}},
       "Room 1", "2012-03-05 23:00", "2012-03-05 23:30", "s", nullptr, "Room 1 on 3/5/2012, .", true},
      {"past midnight: the next morning after it ends", {{once("Room 1", "2012-03-05 22:00", "2012-03-06 02:00")}},
       "Room 1", "2012-03-06 02:00", "2012-03-06 03:00", "s", nullptr, nullptr, true},
      {"past midnight: the morning of the same date", {{once("Room 1", "2012-03-05 22:00", "2012-03-06 02:00")}},
       "Room 1", "2012-03-05 01:00", "2012-03-05 03:00", "s", nullptr, nullptr, true},
      {"past midnight: a new late booking over a stored early one",
       {{once("Room 1", "2012-03-06 01:00", "2012-03-06 03:00")}}, "Room 1", "2012-03-05 22:00",
       "2012-03-06 02:00", "s", nullptr, "Room 1 on 3/6/2012, .", true},
      {"past midnight: two late bookings on following dates",
       {{once("Room 1", "2012-03-05 22:00", "2012-03-06 02:00")}}, "Room 1", "2012-03-06 22:00",
       "2012-03-07 02:00", "s", nullptr, nullptr, true},
      {"past midnight: a daily late series against an early booking",
       {{series("Room 1", "d", "2012-03-01 23:00", "2012-03-02 01:00", "2012-03-31")}}, "Room 1",
       "2012-03-10 00:30", "2012-03-10 04:00", "s", nullptr, "Room 1 on 3/9/2012, every day.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(c.wraps);
    std::vector<std::int64_t> ids;
    for (const Stored& stored : c.stored) {
      ids.push_back(addBooking(stored.booking));
      // Cancels single dates of the booking just added. With March 12 cancelled, a weekly series
      // from March 5 is next met on March 19.
      for (const char* date : stored.cancelled) cancel(ids.back(), date);
    }
    prepare(c.resource, c.start, c.end, c.freq, c.endDate);
    // Makes the save a change of the first stored booking, which is then left out of the search.
    // Otherwise moving 09:00-10:00 to 09:30-10:30 would conflict with itself, as the same times do
    // in the case with half an hour in common.
    if (c.changesFirst) engine().EditID = ids.front();
    const bool found = engine().ResourceConflict();
    // A case without a detail text expects no conflict, so one field gives both the expected
    // answer and the text.
    EXPECT_EQ(found, c.detail != nullptr);
    EXPECT_EQ(engine().ConflictDetail, c.detail ? c.detail : "");
  }
}

TEST_P(ConflictRules, AttendeeNamesMatchAnywhereInTheListWithWildcardsTakenLiterally) {
  addBooking({.resource = "Room 2", .freq = "s", .start = "2012-03-05 09:00", .end = "2012-03-05 10:00",
              .attendees = "Joanne,Bob Lee,Ed 50%"});
  // The stored booking is in Room 2, so a conflict for Room 1 can come only from the attendee
  // names.
  prepare("Room 1", "2012-03-05 09:30", "2012-03-05 10:30");
  // "Ann" is found inside "Joanne", in any case of letters. "B_b" and "Bo%" would match "Bob" if
  // the two signs acted as LIKE wildcards, while the "%" of "Ed 50%" must match itself. The
  // apostrophe in "O'Hara" must reach the query as data and not end a literal.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Bob", true},  {"Ann", true},   {"ANN", true}, {"B_b", false}, {"Bo%", false}, {"bob lee", true},
      {"Ed 50%", true}, {"Carl", false}, {"O'Hara", false}, {"!", false}};
  for (const auto& [name, conflict] : cases) {
    EXPECT_EQ(engine().AttendeeConflict(name), conflict) << name;
  }
  EXPECT_FALSE(engine().AttendeeConflict("")) << "an empty name tests the resource, which is free";
  prepare("Room 2", "2012-03-05 09:30", "2012-03-05 10:30");
  // With the room that is booked from 09:00 to 10:00, the same empty name now reports a conflict.
  EXPECT_TRUE(engine().AttendeeConflict(""));
}

TEST_P(ConflictRules, EquipmentConflictLooksAtTheItemsReserved) {
  const auto id = addBooking(once("Room 2", "2012-03-05 09:00", "2012-03-05 10:00"));
  // The items are reserved with a booking of another room, so the rooms themselves do not clash.
  addEquipment(id, "Projector");
  addEquipment(id, "Screen");
  prepare("Room 1", "2012-03-05 09:30", "2012-03-05 10:30");
  // The list is split at semicolons and empty entries count for nothing, so ";" asks for no item
  // at all. In "Flipchart;;Screen" the first item is free and the search must go on to the last.
  // The text names Room 1, the room being booked, not the one that holds the items.
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"Projector", "Room 1 on 3/5/2012, ."}, {"Flipchart;;Screen", "Room 1 on 3/5/2012, ."},
      {"Flipchart", nullptr}, {"", nullptr}, {";", nullptr}};
  for (const auto& [items, detail] : cases) {
    engine().ResourceItems = items;
    EXPECT_EQ(engine().EquipmentConflict(), detail != nullptr) << items;
    // The same engine serves all the lists, so an answer without conflict must also clear the text
    // left by the one before.
    EXPECT_EQ(engine().ConflictDetail, detail ? detail : "") << items;
  }
  prepare("Room 1", "2012-03-05 10:00", "2012-03-05 10:30");
  engine().ResourceItems = "Projector";
  EXPECT_FALSE(engine().EquipmentConflict()) << "touching times";
}

TEST_P(ConflictRules, InvalidStoredCodeIsPassedOver) {
  // This code has no number of weeks between the "w" and the dash, unlike "w1-10" above. The row
  // comes first and has the very times of the new booking.
  addBooking(series("Room 1", "w-42", "2012-03-05 09:00", "2012-03-05 10:00", "2012-12-31"));
  addBooking(once("Room 1", "2012-03-12 09:00", "2012-03-12 10:00"));
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00", "w1", "2012-03-31");
  EXPECT_TRUE(engine().ResourceConflict());
  // The date shows what happened to the invalid row: had it counted, the conflict would be on
  // 3/5/2012, and had it ended the search, the booking on March 12 would not have been found.
  EXPECT_EQ(engine().ConflictDetail, "Room 1 on 3/12/2012, .");
}

QUORVAL_ON_ALL_BACKENDS(ConflictRules);

}  // namespace
}  // namespace engine::testing
