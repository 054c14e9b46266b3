// The selector windows' entries: which ones each list holds, and in what order.
#include "data/option_lists.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace data::testing {
namespace {

using Names = std::vector<std::string>;

// Bare alias of the shared lookup fixture, so that the tests below carry their own suite name.
// Each starts from resources it adds itself.
class OptionLists : public LookupTest {};

TEST_P(OptionLists, ResourceOptionsListEveryResourceByName) {
  addResource("RoomB");
  addResource("R&D \"Lab\"");
  addResource("Beamer", "Equipment");
  // Names sort by byte and come back unescaped: "R&D" precedes "RoomB" because '&' is lower than
  // 'o'.
  EXPECT_EQ(ResourceOptions(db(), config()), (Names{"Beamer", "R&D \"Lab\"", "RoomB"}));
  config().HideEquipment = true;
  EXPECT_EQ(ResourceOptions(db(), config()), (Names{"R&D \"Lab\"", "RoomB"}));
}

TEST_P(OptionLists, EquipmentOptionsListActiveEquipment) {
  addResource("Screen", "Equipment");
  addResource("Beamer", "Equipment");
  // The false marks the resource inactive, which keeps it out of the list.
  addResource("Broken", "Equipment", false);
  addResource("RoomA");
  EXPECT_EQ(EquipmentOptions(db()), (Names{"Beamer", "Screen"}));
}

TEST_P(OptionLists, ContactEMailOptionsFollowTheContactNames) {
  db().execute("INSERT INTO Contacts (Name,EMail) VALUES (?,?)", {"Zoe", "a@z.org"});
  db().execute("INSERT INTO Contacts (Name,EMail) VALUES (?,?)", {"Ann", "z<a>@a.org"});
  EXPECT_EQ(ContactEMailOptions(db()), (Names{"z<a>@a.org", "a@z.org"}));
}

QUORVAL_ON_ALL_BACKENDS(OptionLists);

}  // namespace
}  // namespace data::testing
