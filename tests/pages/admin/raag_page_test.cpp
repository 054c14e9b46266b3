// The RAAG page: the two lists, the moves and the rewrite of table RAAG.
#include <gtest/gtest.h>

#include "admin_page_fixture.h"
#include "data/record_store.h"
#include "pages/admin/raag_page.h"

namespace pages::testing {
namespace {

class RAAGPageTest : public AdminPageTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Room1", "Room10", "Annex", "Hall"}) {
      db().execute("INSERT INTO Resources (Resource,Active) VALUES (?,?)", {name, std::string(name) != "Annex"});
    }
    db().execute("INSERT INTO RAAG (Resource) VALUES ('Room10'),('Hall')");
  }
  Texts available() { return control<web::ListBox>("lboxRAAGAvail").items(); }
  Texts selection() { return control<web::ListBox>("lboxRAAG").items(); }
  // Selects `entry` in a list and clicks a move button.
  void move(const std::string& list, const std::string& entry, const std::string& button) {
    const Texts items = control<web::ListBox>(list).items();
    const auto at = std::find(items.begin(), items.end(), entry) - items.begin();
    driver_.set(list, nlohmann::json::array({at}));
    click(button);
  }
};

TEST_F(RAAGPageTest, OpensWithTheSelectionAndEveryOtherResource) {
  open<TfrmManageRAAG>();
  EXPECT_EQ(page().title(), "Manage RAAG");
  EXPECT_EQ(selection(), (Texts{"Room10", "Hall"}));
  EXPECT_EQ(available(), (Texts{"Annex", "Room1"}));  // Room1 is no part of Room10
  EXPECT_EQ(control<web::Button>("bbtnAllRight").hint(), "Move all resources to the RAAG view");
}

TEST_F(RAAGPageTest, MovesAndSave) {
  open<TfrmManageRAAG>();
  // Save without a move writes nothing.
  db().execute("DELETE FROM RAAG WHERE Resource='Hall'");
  click("btnSave");
  EXPECT_EQ(data::raagResources(db()), Texts{"Room10"});

  click("bbtnRight");  // nothing selected: nothing moves
  EXPECT_EQ(selection(), (Texts{"Room10", "Hall"}));
  move("lboxRAAGAvail", "Room1", "bbtnRight");
  move("lboxRAAG", "Room10", "bbtnLeft");
  EXPECT_EQ(selection(), (Texts{"Hall", "Room1"}));
  EXPECT_EQ(available(), (Texts{"Annex", "Room10"}));
  click("btnSave");
  EXPECT_EQ(data::raagResources(db()), (Texts{"Hall", "Room1"}));

  click("bbtnAllRight");
  EXPECT_TRUE(available().empty());
  click("btnSave");
  EXPECT_EQ(data::raagResources(db()), (Texts{"Hall", "Room1", "Annex", "Room10"}));
  click("bbtnAllLeft");
  click("btnOK");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(data::raagResources(db()).size(), 4u);  // unsaved moves are dropped
}

}  // namespace
}  // namespace pages::testing
