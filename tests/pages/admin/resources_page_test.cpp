// The resources page: its title, pull-downs, value checks and what a save stores.
#include <gtest/gtest.h>

#include "admin_page_fixture.h"
#include "pages/admin/resources_page.h"
#include "support/seed_data.h"

namespace pages::testing {
namespace {

// Checks the resources page against one fully filled resource, "Hall", and the categories,
// contacts and topics its pull-downs offer, all inserted before each test. The tests open the
// page, choose or start a resource, save, and compare controls and stored columns. Unlike the
// categories page, this one opens with no record chosen, so a test has to choose "Hall" before it
// can edit it.
class ResourcesPageTest : public AdminPageTest {
 protected:
  void SetUp() override {
    db().execute("INSERT INTO Categories (Category) VALUES ('Rooms'),('Equipment')");
    db().execute("INSERT INTO Contacts (Name) VALUES ('Ann'),('Bob')");
    db().execute("INSERT INTO Topics (Topic) VALUES ('Board')");
    // Hall is inactive, has colour 255 and is filled in each column, so loaded values cannot be
    // mistaken for the defaults of a new resource, which is active with colour 0.
    db().execute(
        "INSERT INTO Resources (Resource,Description,Capacity,Security,Cost,Category,Color,DefaultContact,"
        "DefaultTopic,Active) VALUES ('Hall','Big',120,'S',12.5,'Rooms',255,'Bob','Board',?)",
        {false});
  }
  // Starts a new resource and leaves its key box holding `name`.
  void startNew(const std::string& name) {
    click("btnNew");
    leave("edtResource", name);
  }
};

TEST_F(ResourcesPageTest, TitleFollowsTheResourceTerm) {
  // Set before opening, as the title is built from it: the term "Room" gets an "s" and gives
  // "Manage Rooms".
  user().Config.ResourceTerm = "Room";
  open<TfrmManageResources>();
  EXPECT_EQ(page().title(), "Manage Rooms");
}

TEST_F(ResourcesPageTest, OpensWithNothingChosenAndLoadsAChosenResource) {
  open<TfrmManageResources>();
  EXPECT_EQ(page().title(), "Manage Resources");
  auto& key = control<web::ComboBox>("cboResource");
  EXPECT_EQ(key.items(), Texts{"Hall"});
  EXPECT_EQ(key.itemIndex(), -1);
  EXPECT_EQ(text("edtDescription"), "");
  // With no resource chosen the details are disabled and empty.
  EXPECT_FALSE(control<web::Edit>("edtDescription").enabled());
  // Rooms was inserted first, so this order comes from sorting.
  EXPECT_EQ(control<web::ComboBox>("cboCategory").items(), (Texts{"Equipment", "Rooms"}));
  EXPECT_EQ(control<web::ComboBox>("edtSecurity").items(), (Texts{"A", "S", "U"}));

  choose("cboResource", "Hall");
  EXPECT_EQ(text("edtDescription"), "Big");
  EXPECT_EQ(text("edtCap"), "120");
  EXPECT_EQ(text("edtCost"), "12.5");
  EXPECT_EQ(text("cboColor"), "255");
  EXPECT_EQ(control<web::ComboBox>("edtSecurity").text(), "S");
  EXPECT_EQ(control<web::ComboBox>("cboCategory").text(), "Rooms");
  EXPECT_EQ(control<web::ComboBox>("cboDefaultContact").text(), "Bob");
  EXPECT_EQ(control<web::ComboBox>("cboDefaultTopic").text(), "Board");
  EXPECT_FALSE(control<web::CheckBox>("chkActive").checked());
  EXPECT_TRUE(control<web::Button>("btnEdit").enabled());
  EXPECT_EQ(control<web::Button>("btnEdit").hint(), "Edit the current resource");
}

TEST_F(ResourcesPageTest, NewClearsToDefaultsAndStoresEmptyNumbersAsZero) {
  open<TfrmManageResources>();
  startNew("Room 1");
  EXPECT_TRUE(control<web::CheckBox>("chkActive").checked());
  EXPECT_EQ(text("cboColor"), "0");
  EXPECT_EQ(control<web::ComboBox>("cboCategory").itemIndex(), -1);
  EXPECT_TRUE(control<web::Edit>("edtDescription").enabled());
  // A pull-down is set by index, as a browser posts it. Looking the index up by its text keeps the
  // test independent of the sort order.
  driver_.set("cboCategory", control<web::ComboBox>("cboCategory").indexOf("Rooms"));
  type("cboColor", "");
  EXPECT_EQ(click("btnSave"), Texts{});
  // After the save the box shows the stored 0 instead of the empty text it was saved with.
  EXPECT_EQ(text("edtCap"), "0");
  EXPECT_EQ(db().queryValue("SELECT Capacity FROM Resources WHERE Resource='Room 1'").asInteger(), 0);
  EXPECT_EQ(db().queryValue("SELECT Cost FROM Resources WHERE Resource='Room 1'").asDecimal(), 0.0);
  EXPECT_EQ(db().queryValue("SELECT Color FROM Resources WHERE Resource='Room 1'").asInteger(), 0);
  EXPECT_TRUE(db().queryValue("SELECT Active FROM Resources WHERE Resource='Room 1'").asBoolean());
  EXPECT_EQ(queryText("SELECT Category FROM Resources WHERE Resource='Room 1'"), "Rooms");
  // A pull-down left without a choice is saved and reads back as empty text.
  EXPECT_EQ(queryText("SELECT DefaultContact FROM Resources WHERE Resource='Room 1'"), "");
  EXPECT_EQ(control<web::ComboBox>("cboResource").text(), "Room 1");
  EXPECT_TRUE(control<web::Button>("btnDelete").enabled());
}

TEST_F(ResourcesPageTest, CapacityAndCostChecks) {
  open<TfrmManageResources>();
  struct Case {
    const char* capacity;
    const char* cost;
    const char* message;  // nullptr: saved
  };
  // A capacity has to be a whole number without sign or blanks, while a cost may have decimals.
  // The message repeats the input exactly, so "5 " gives two blanks before "is". The case that is
  // saved has to come last, because it ends New mode.
  const Case cases[] = {
      {"5.0", "1", "5.0 is not a valid capacity."},
      {"-5", "1", "-5 is not a valid capacity."},
      {"5 ", "1", "5  is not a valid capacity."},
      {"5", "cheap", "cheap is not a valid cost."},
      {"5", "1.2.3", "1.2.3 is not a valid cost."},
      {"12", "7.25", nullptr},
  };
  // Called once for all cases: a refused save leaves the page in New mode with its key, so the
  // next case just replaces the two numbers.
  startNew("Room 2");
  for (const Case& c : cases) {
    type("edtCap", c.capacity);
    type("edtCost", c.cost);
    const Texts alerts = click("btnSave");
    if (c.message != nullptr) {
      EXPECT_EQ(alerts, Texts{c.message}) << c.capacity << " / " << c.cost;
      EXPECT_TRUE(control<web::Edit>("edtResource").visible());
    } else {
      EXPECT_EQ(alerts, Texts{});
    }
  }
  EXPECT_EQ(db().queryValue("SELECT Capacity FROM Resources WHERE Resource='Room 2'").asInteger(), 12);
  EXPECT_EQ(db().queryValue("SELECT Cost FROM Resources WHERE Resource='Room 2'").asDecimal(), 7.25);
}

TEST_F(ResourcesPageTest, EditKeepsWhatIsNotChangedAndRenameLeavesBookingsAlone) {
  // Gives the old name a reference in another table, to show at the end that the rename leaves it
  // alone.
  testing_support::insertBooking(db(), {.resource = "Hall", .freq = "s"});
  open<TfrmManageResources>();
  choose("cboResource", "Hall");
  click("btnEdit");
  leave("edtResource", "Great Hall");
  type("edtDescription", "Bigger");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT Description FROM Resources WHERE Resource='Great Hall'"), "Bigger");
  // Security and topic were not touched on the page, so they must be written back as loaded, and
  // not as the defaults of a new resource.
  EXPECT_EQ(queryText("SELECT Security FROM Resources WHERE Resource='Great Hall'"), "S");
  EXPECT_EQ(queryText("SELECT DefaultTopic FROM Resources WHERE Resource='Great Hall'"), "Board");
  EXPECT_FALSE(db().queryValue("SELECT Active FROM Resources WHERE Resource='Great Hall'").asBoolean());
  EXPECT_EQ(queryText("SELECT Resource FROM Bookings"), "Hall");
}

}  // namespace
}  // namespace pages::testing
