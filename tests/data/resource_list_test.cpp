// The resource list: categories, active resources, hidden equipment, RAAG, blocks,
// unavailable dates and the extra entry.
#include "data/resource_list.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace data::testing {
namespace {

using Names = std::vector<std::string>;

// Starts each test with two active rooms whose names differ in initial case, one inactive room, a
// lab and a piece of equipment. Tests add blocks, RAAG rows or unavailable dates on top and read
// the result through list().
class ResourceListTest : public LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so without this check the
    // inserts would run for a skipped test.
    if (IsSkipped()) return;
    addResource("roomB");
    addResource("RoomA");
    addResource("Old", "Rooms", false);
    addResource("Lab", "Labs");
    addResource("Beamer", "Equipment");
  }
  Names list(const char* category, bool withBlocks = false, bool raagOnly = false, const char* extra = "",
             const char* date = nullptr) {
    ResourceListRequest request;
    request.category = category;
    request.withBlocks = withBlocks;
    request.raagOnly = raagOnly;
    request.extraEntry = extra;
    // Without a date the request keeps its default, and the date filter is not exercised.
    if (date) request.date = day(date);
    return ResourceList(db(), config(), request);
  }
};

TEST_P(ResourceListTest, AllListsEveryResourceActiveOrNot) {
  EXPECT_EQ(list("All"), (Names{"Beamer", "Lab", "Old", "RoomA", "roomB"}));
  // An empty category gives the same list as "All". Uppercase sorts before lowercase, which puts
  // "roomB" last.
  EXPECT_EQ(list(""), (Names{"Beamer", "Lab", "Old", "RoomA", "roomB"}));
}

TEST_P(ResourceListTest, NamedCategoryListsItsActiveResources) {
  EXPECT_EQ(list("Rooms"), (Names{"RoomA", "roomB"}));
  // Category names compare exactly, so a different case matches nothing.
  EXPECT_EQ(list("rooms"), Names{});
}

TEST_P(ResourceListTest, HiddenEquipment) {
  config().HideEquipment = true;
  addResource("Nameless", "");
  // In SQL, NULL <> 'Equipment' is not true, so a plain inequality would drop this row. Hiding
  // equipment must still keep a resource that has no category.
  db().execute("UPDATE Resources SET Category=NULL WHERE Resource='Nameless'");
  EXPECT_EQ(list("All"), (Names{"Lab", "Nameless", "Old", "RoomA", "roomB"}));
  EXPECT_EQ(list("Equipment"), Names{});
  // The extra entry is added even when no resource is left.
  EXPECT_EQ(list("Equipment", false, false, "Find available"), Names{"Find available"});
  config().HideEquipment = false;
  EXPECT_EQ(list("Equipment"), Names{"Beamer"});
}

TEST_P(ResourceListTest, BlocksSortInAndTheExtraEntryStaysLast) {
  // A line without a prefix names a block, and the lines after it that start with \x07 are its
  // members. A hex escape swallows following hex digits, so a member starting with a digit or A to
  // F would need its literal split after \x07.
  writeBlocks("Hall\r\n\x07RoomA\r\n\x07roomB\r\nMixed\r\n\x07RoomA\r\n\x07Lab\r\n");
  // Blocks sort among the resources, but "All Resources" stays at the end although it would sort
  // first.
  EXPECT_EQ(list("All", true, false, "All Resources"),
            (Names{"Beamer", "Hall", "Lab", "Mixed", "Old", "RoomA", "roomB", "All Resources"}));
  // Hall qualifies because both its members are Rooms; Mixed also holds Lab, from Labs, and is
  // left out.
  EXPECT_EQ(list("Rooms", true), (Names{"Hall", "RoomA", "roomB"}));
  EXPECT_EQ(list("Rooms", false), (Names{"RoomA", "roomB"}));
}

TEST_P(ResourceListTest, RaagOnlyListsTheChosenResources) {
  db().execute("INSERT INTO RAAG (Resource) VALUES ('roomB')");
  db().execute("INSERT INTO RAAG (Resource) VALUES ('Lab')");
  db().execute("INSERT INTO RAAG (Resource) VALUES ('Gone')");
  // "Gone" has a RAAG row but no resource, and still appears under "All".
  EXPECT_EQ(list("All", false, true), (Names{"Gone", "Lab", "roomB"}));
  // Naming a category drops Lab, which belongs to another one, and "Gone", which has none.
  EXPECT_EQ(list("Rooms", false, true), (Names{"roomB"}));
}

TEST_P(ResourceListTest, ResourcesUnavailableAllDayThatDateAreLeftOut) {
  // Null times mean the whole day, so RoomA is hidden from the 1st to the 10th. Lab, blocked from
  // 08:00 to 12:00 only, stays listed.
  addUnavailable("RoomA", std::nullopt, "2012-03-01", "2012-03-10", nullptr, nullptr);
  addUnavailable("Lab", std::nullopt, "2012-03-01", "2012-03-10", "08:00", "12:00");
  addUnavailable("roomB", std::nullopt, "2012-03-01", "2012-03-10", "00:00", "00:00");  // listed, though all day
  EXPECT_EQ(list("All", false, false, "", "2012-03-05"), (Names{"Beamer", "Lab", "Old", "roomB"}));
  // One day past the end date RoomA is back.
  EXPECT_EQ(list("All", false, false, "", "2012-03-11"), (Names{"Beamer", "Lab", "Old", "RoomA", "roomB"}));
}

QUORVAL_ON_ALL_BACKENDS(ResourceListTest);

}  // namespace
}  // namespace data::testing
