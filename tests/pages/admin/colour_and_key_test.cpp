// What the record pages do with a typed colour (a value, a name or #RRGGBB, stored as the
// value) and with a new record's key (the details unlock as it is typed).
#include <gtest/gtest.h>

#include <cstdint>

#include "admin_page_fixture.h"
#include "pages/admin/resources_page.h"
#include "pages/admin/topics_page.h"
#include "pages/admin/users_page.h"

namespace pages::testing {
namespace {

class ColourFieldTest : public AdminPageTest {
 protected:
  // A new topic with `colour` typed into its colour box; the alerts of Save.
  Texts saveTopicWithColour(const std::string& colour) {
    open<TfrmManageTopics>();
    click("btnNew");
    leave("edtTopic", "Board");
    type("cboColor", colour);
    return click("btnSave");
  }
  bool enabled(const std::string& name) { return page().find(name)->enabled(); }
  bool visible(const std::string& name) { return page().find(name)->visible(); }
};

struct StoredColour {
  const char* typed;
  std::int32_t stored;
};

TEST_F(ColourFieldTest, AValueANameOrAWebColourIsStoredAsTheValue) {
  const StoredColour cases[] = {
      {"255", 255},                   // red: the value itself, blue-green-red
      {"+7", 7},          {"0", 0},   {" 16711680 ", 16711680},
      {"Blue", 16711680},             // the names of the colour table, as the schedule's pull-downs give them
      {"Maroon", 128},    {"LtGray", 12632256}, {"DkGray", 8421504}, {" White ", 16777215},
      {"#3366CC", 0xCC6633},          // red first on the web, red last when stored
      {"#ff0000", 255},   {"#00FF00", 65280},   {"#000000", 0},
  };
  for (const StoredColour& c : cases) {
    SCOPED_TRACE(c.typed);
    db().execute("DELETE FROM Topics");
    EXPECT_EQ(saveTopicWithColour(c.typed), Texts{});
    EXPECT_EQ(db().queryValue("SELECT Color FROM Topics WHERE Topic='Board'").asInteger(), c.stored);
  }
}

TEST_F(ColourFieldTest, AnythingElseIsRefusedSayingWhatIsAccepted) {
  for (const char* typed : {"blue", "Bleu", "#3366C", "#3366CCC", "#GG0000", "3366CC", "12px", "#", "0x0000FF"}) {
    SCOPED_TRACE(typed);
    const Texts alerts = saveTopicWithColour(typed);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "'" + std::string(typed) +
                             "' is not a colour for Color: type a number such as 255, a colour name such as Blue, "
                             "or #RRGGBB.");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM Topics"), "0");
    EXPECT_TRUE(visible("edtTopic"));  // still entering the new topic
  }
}

TEST_F(ColourFieldTest, TheBoxShowsTheValueOfWhatWasTypedOrChosen) {
  open<TfrmManageResources>();
  click("btnNew");
  leave("edtResource", "Hall");
  type("cboColor", "#3366CC");
  driver_.fire("cboColor", "change");
  EXPECT_EQ(text("cboColor"), "13395507");
  EXPECT_EQ(control<web::ComboBox>("cboColorName").text(), "");  // no name for it

  type("cboColor", "LtGray");
  driver_.fire("cboColor", "change");
  EXPECT_EQ(text("cboColor"), "12632256");
  EXPECT_EQ(control<web::ComboBox>("cboColorName").text(), "Silver");

  type("cboColor", "not a colour");
  driver_.fire("cboColor", "change");
  EXPECT_EQ(text("cboColor"), "not a colour");  // left for Save to refuse
  EXPECT_EQ(control<web::ComboBox>("cboColorName").itemIndex(), -1);

  choose("cboColorName", "Teal");
  EXPECT_EQ(text("cboColor"), "8421376");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT Color FROM Resources WHERE Resource='Hall'"), "8421376");
  // Browsing locks the pull-down with the box, and shows the loaded value's name.
  EXPECT_FALSE(enabled("cboColorName"));
  EXPECT_EQ(control<web::ComboBox>("cboColorName").text(), "Teal");
}

TEST_F(ColourFieldTest, UsersPageTakesAColourNameToo) {
  db().execute("INSERT INTO Security (LoginID,Password,Level,Color) VALUES ('amy','plain','U',5)");
  open<TfrmManageSecurity>();
  choose("cboLoginID", "amy");
  click("btnEdit");
  type("cboColor", "Navy");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT Color FROM Security WHERE LoginID='amy'"), "8388608");
}

class KeyBoxTest : public ColourFieldTest {};

TEST_F(KeyBoxTest, TypingTheKeyUnlocksTheDetailsWithoutLeavingTheBox) {
  open<TfrmManageResources>();
  click("btnNew");
  EXPECT_TRUE(visible("lblKeyNote"));
  EXPECT_FALSE(enabled("edtDescription"));
  EXPECT_FALSE(enabled("cboColorName"));

  driver_.set("edtResource", "  ");
  driver_.fire("edtResource", "keyup");
  EXPECT_FALSE(enabled("edtDescription"));  // blanks are no key
  EXPECT_FALSE(enabled("btnSave"));

  driver_.set("edtResource", "Hall");
  driver_.fire("edtResource", "keyup");
  EXPECT_TRUE(enabled("edtDescription"));
  EXPECT_TRUE(enabled("cboColor"));
  EXPECT_TRUE(enabled("cboColorName"));
  EXPECT_TRUE(enabled("btnSave"));

  type("edtDescription", "Main hall");
  EXPECT_EQ(leave("edtResource", "Hall"), Texts{});
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT Description FROM Resources WHERE Resource='Hall'"), "Main hall");
  EXPECT_FALSE(visible("lblKeyNote"));  // back to browsing

  click("btnEdit");
  EXPECT_FALSE(visible("lblKeyNote"));  // editing unlocks at once: nothing to explain
}

}  // namespace
}  // namespace pages::testing
