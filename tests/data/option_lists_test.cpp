// The selector windows' option lists: their exact form, the selected entry, escaping
// and which entries they hold.
#include "data/option_lists.h"

#include <gtest/gtest.h>

#include "data/html_text.h"
#include "lookup_fixture.h"

namespace data::testing {
namespace {

constexpr const char* kTabs = "\t\t\t\t\t\t";

std::string option(const std::string& name, bool selected = false) {
  return kTabs + std::string("<OPTION value=\"") + name + (selected ? "\" SELECTED>" : "\">") + name + "</OPTION>";
}

const std::string kBlank = kTabs + std::string("<OPTION> </OPTION>");

TEST(EscapeHtml, WritesTheMarkupCharactersAsReferences) {
  EXPECT_EQ(EscapeHtml("R&D <\"A\"> 'b'"), "R&amp;D &lt;&quot;A&quot;&gt; 'b'");
}

class OptionLists : public LookupTest {};

TEST_P(OptionLists, ResourceOptionsMarkTheCurrentAndEscapeNames) {
  addResource("RoomB");
  addResource("R&D \"Lab\"");
  addResource("Beamer", "Equipment");
  EXPECT_EQ(ResourceOptions(db(), config(), "RoomB"),
            kBlank + option("Beamer") + option("R&amp;D &quot;Lab&quot;") + option("RoomB", true));
  config().HideEquipment = true;
  EXPECT_EQ(ResourceOptions(db(), config(), "R&D \"Lab\""),
            kBlank + option("R&amp;D &quot;Lab&quot;", true) + option("RoomB"));
  EXPECT_EQ(ResourceOptions(db(), config(), "roomb"), kBlank + option("R&amp;D &quot;Lab&quot;") + option("RoomB"));
}

TEST_P(OptionLists, EquipmentOptionsListActiveEquipment) {
  addResource("Screen", "Equipment");
  addResource("Beamer", "Equipment");
  addResource("Broken", "Equipment", false);
  addResource("RoomA");
  EXPECT_EQ(EquipmentOptions(db(), ""), kBlank + option("Beamer") + option("Screen"));
}

TEST_P(OptionLists, ContactEMailOptionsFollowTheContactNames) {
  db().execute("INSERT INTO Contacts (Name,EMail) VALUES (?,?)", {"Zoe", "a@z.org"});
  db().execute("INSERT INTO Contacts (Name,EMail) VALUES (?,?)", {"Ann", "z<a>@a.org"});
  EXPECT_EQ(ContactEMailOptions(db(), "a@z.org"), kBlank + option("z&lt;a&gt;@a.org") + option("a@z.org", true));
}

QUORVAL_ON_ALL_BACKENDS(OptionLists);

}  // namespace
}  // namespace data::testing
