// Single-value lookups: found, not found, empty names, and the smallest capacity of a block.
#include "data/lookups.h"

#include <gtest/gtest.h>

#include "data/blocks.h"
#include "lookup_fixture.h"

namespace data::testing {
namespace {

// Adds rows through the fixture and reads single values back by name. A name without a row gives 0
// or an empty text, never an error, and names compare by case. The capacity test also needs a
// blocks file, written before BlockFile::load() reads it, and asks both forms of MinimumCapacity()
// the same questions.
class Lookups : public LookupTest {};

TEST_P(Lookups, ResourceValues) {
  addResource("RoomA", "Rooms", true, 10, 255);
  // addResource() leaves these columns out, so they are filled here.
  db().execute("UPDATE Resources SET EmailContacts=?,DefaultContact=?,DefaultTopic=? WHERE Resource=?",
               {"a@b.cd", "Carl", "Review", "RoomA"});
  EXPECT_EQ(ResourceColor(db(), "RoomA"), 255);
  EXPECT_EQ(ResourceColor(db(), "Unknown"), 0);
  // "rooma" is not "RoomA", so it counts as unknown.
  EXPECT_EQ(ResourceColor(db(), "rooma"), 0);
  EXPECT_EQ(ResourceCategory(db(), "RoomA"), "Rooms");
  EXPECT_EQ(ResourceCategory(db(), ""), "");
  // The cost comes back as text; 12.5 is what addResource() stores for every resource.
  EXPECT_EQ(ResourceCost(db(), "RoomA"), "12.5");
  EXPECT_EQ(ResourceCost(db(), ""), "");
  EXPECT_EQ(ResourceEmailContacts(db(), "RoomA"), "a@b.cd");
  EXPECT_EQ(ResourceDefaultContact(db(), "RoomA"), "Carl");
  EXPECT_EQ(ResourceDefaultTopic(db(), "RoomA"), "Review");
  EXPECT_EQ(ResourceDefaultTopic(db(), "RoomB"), "");
}

TEST_P(Lookups, MinimumCapacityOfABlock) {
  // Read row by row, and from one read of every capacity: the same answers.
  auto minimum = [&](const BlockFile& blocks, std::string_view name) {
    const std::int32_t byRows = MinimumCapacity(db(), blocks, name);
    // The capacities are read again on each call, so rows added later in the test count here too.
    EXPECT_EQ(MinimumCapacity(resourceCapacities(db()), blocks, name), byRows) << name;
    return byRows;
  };
  // Hall lists RoomA, RoomB and RoomC, while Wing leaves out RoomB, the one with capacity 0.
  writeBlocks("Hall\r\n\x07RoomA\r\n\x07RoomB\r\n\x07RoomC\r\nWing\r\n\x07RoomA\r\n\x07RoomC\r\n");
  addResource("RoomA", "Rooms", true, 10);
  addResource("RoomB", "Rooms", true, 0);
  addResource("RoomC", "Rooms", true, 6);
  const BlockFile blocks = BlockFile::load(config());
  EXPECT_EQ(minimum(blocks, "Hall"), 6);  // 10, then 0, then 6 replaces the 0
  EXPECT_EQ(minimum(blocks, "Wing"), 6);
  EXPECT_EQ(minimum(blocks, "RoomA"), 10);
  // Neither a block nor a resource row, so there is no capacity to take.
  EXPECT_EQ(minimum(blocks, "Unknown"), 0);
  EXPECT_EQ(minimum(blocks, ""), 0);
  addResource("Hall", "Rooms", true, 8);
  // Hall's own 8 is looked at after its members and does not replace the smaller 6.
  EXPECT_EQ(minimum(blocks, "Hall"), 6);
  addResource("Wing", "Rooms", true, 0);  // the block's own row comes last
  // 10, then 6, then 0: no row follows to replace this zero, unlike RoomB's zero in Hall.
  EXPECT_EQ(minimum(blocks, "Wing"), 0);
}

TEST_P(Lookups, ContactLoginTopicStatusAndCategoryValues) {
  db().execute("INSERT INTO Contacts (Name,EMail,Extension) VALUES (?,?,?)", {"Carl", "c@d.ef", "12"});
  db().execute("INSERT INTO Security (LoginID,Password,Level,Color) VALUES (?,?,?,?)", {"ann", "x", "U", 42});
  db().execute("INSERT INTO Topics (Topic,Duration,Color) VALUES (?,?,?)", {"Review", 90, 7});
  // A NULL duration reads as 0, the same answer as for a topic that does not exist.
  db().execute("INSERT INTO Topics (Topic,Duration,Color) VALUES (?,?,?)", {"Open", db::Value(), 0});
  db().execute("INSERT INTO Status (Status,Description) VALUES (?,?)", {"P", "Approved"});
  db().execute("INSERT INTO Categories (Category,Description) VALUES (?,?)", {"Rooms", "Meeting rooms"});
  EXPECT_EQ(ContactEMail(db(), "Carl"), "c@d.ef");
  EXPECT_EQ(ContactExtension(db(), "Carl"), "12");
  EXPECT_EQ(ContactExtension(db(), "carl"), "");
  EXPECT_EQ(LoginColor(db(), "ann"), 42);
  EXPECT_EQ(LoginColor(db(), "bob"), 0);
  EXPECT_EQ(TopicColor(db(), "Review"), 7);
  EXPECT_EQ(TopicDuration(db(), "Review"), 90);
  EXPECT_EQ(TopicDuration(db(), "Open"), 0);
  EXPECT_EQ(TopicDuration(db(), "Gone"), 0);
  EXPECT_EQ(StatusDescription(db(), "P"), "Approved");
  // The lookup from description to key also compares by case, as the next line shows.
  EXPECT_EQ(StatusForDescription(db(), "Approved"), "P");
  EXPECT_EQ(StatusForDescription(db(), "approved"), "");
  EXPECT_EQ(CategoryForDescription(db(), "Meeting rooms"), "Rooms");
  EXPECT_EQ(CategoryForDescription(db(), ""), "");
}

TEST_P(Lookups, ResourceInCategory) {
  addResource("RoomA", "Rooms");
  EXPECT_TRUE(ResourceInCategory(db(), "RoomA", "Rooms"));
  EXPECT_FALSE(ResourceInCategory(db(), "RoomA", "rooms"));
  // An empty category contains nothing, whereas "All" accepts even a resource without a row.
  EXPECT_FALSE(ResourceInCategory(db(), "RoomA", ""));
  EXPECT_TRUE(ResourceInCategory(db(), "Unknown", "All"));
  EXPECT_FALSE(ResourceInCategory(db(), "Unknown", "Rooms"));
}

TEST_P(Lookups, IsCancelledOccurrence) {
  db().execute("INSERT INTO Recur (ID,RecurDate) VALUES (?,?)", {7, day("2012-03-05")});
  // This row matches ID 0 and the date, yet the answer below must be false: ID 0 never counts as a
  // cancelled occurrence.
  db().execute("INSERT INTO Recur (ID,RecurDate) VALUES (?,?)", {0, day("2012-03-05")});
  EXPECT_TRUE(IsCancelledOccurrence(db(), 7, day("2012-03-05")));
  EXPECT_FALSE(IsCancelledOccurrence(db(), 7, day("2012-03-06")));
  EXPECT_FALSE(IsCancelledOccurrence(db(), 8, day("2012-03-05")));
  EXPECT_FALSE(IsCancelledOccurrence(db(), 0, day("2012-03-05")));
}

QUORVAL_ON_ALL_BACKENDS(Lookups);

}  // namespace
}  // namespace data::testing
