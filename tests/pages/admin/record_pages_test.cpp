// The shared record pattern, driven through the categories, status, contacts and topics
// pages: modes, saving, renaming, deleting, the checks and who may use the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "admin_page_fixture.h"
#include "pages/admin/categories_page.h"
#include "pages/admin/contacts_page.h"
#include "pages/admin/raag_page.h"
#include "pages/admin/resources_page.h"
#include "pages/admin/status_page.h"
#include "pages/admin/topics_page.h"
#include "pages/admin/users_page.h"

namespace pages::testing {
namespace {

// Drives the record pages as a browser would: a test seeds rows straight into the database, opens
// a page as some user, fills boxes, clicks buttons and collects the alerts that come back. It then
// checks both sides, the state of the controls and the rows stored. The categories page serves for
// the shared behaviour, while status, contacts and topics add what is special to them. Which of
// the two key controls is visible tells the mode: the pull-down while browsing, the edit box in
// New or Edit mode. Rows have to be seeded before the page is opened, because the opened page is
// expected to list them.
class RecordPagesTest : public AdminPageTest {
 protected:
  // The description is derived from the name, so "A" is stored with "about A". A test can then
  // tell from the description box alone which record is loaded.
  void addCategories(const Texts& names) {
    for (const std::string& name : names) {
      db().execute("INSERT INTO Categories (Category,Description) VALUES (?,?)", {name, "about " + name});
    }
  }
  // The lookup runs on the page showing at the time of the call, and its result is used unchecked,
  // so the named control has to exist on that page.
  bool enabled(const std::string& name) { return page().find(name)->enabled(); }
  bool visible(const std::string& name) { return page().find(name)->visible(); }
  // New, Edit, Save, Delete enabled, in this order.
  std::vector<bool> buttons() { return {enabled("btnNew"), enabled("btnEdit"), enabled("btnSave"), enabled("btnDelete")}; }
  Texts categoryItems() { return control<web::ComboBox>("cboCategory").items(); }
};

// Every record page and the RAAG page check the level when opened and at each click.
TEST_F(RecordPagesTest, OnlyAdministratorsAndAllowedSuperusersManageData) {
  const std::string refusal = "You lack security rights to manage data.";
  // The page type travels as an empty std::type_identity value, since the type of a generic
  // lambda's argument can be deduced, and decltype turns it back into a type for open.
  const auto openAs = [&](auto pageType, const std::string& level) {
    using Page = typename decltype(pageType)::type;
    return open<Page>(level);
  };
  // The steps build on each other: refusals with the setting off, then the administrator, then the
  // superuser with the setting on, and last the setting withdrawn while the page is still open.
  // That last step needs the page opened just before it.
  const auto check = [&](auto pageType, const char* name) {
    using Page = typename decltype(pageType)::type;
    // Set here rather than assumed, because the superuser is refused below only while this is
    // false.
    user().Config.SuperuserDataAccess = false;
    EXPECT_EQ(openAs(pageType, "U"), Texts{refusal}) << name;
    EXPECT_TRUE(showing<TfrmMain>()) << name;
    EXPECT_EQ(openAs(pageType, "S"), Texts{refusal}) << name;
    EXPECT_TRUE(showing<TfrmMain>()) << name;
    // The setting is still false at this point, so an administrator's access does not depend on
    // it.
    EXPECT_EQ(openAs(pageType, "A"), Texts{}) << name;
    EXPECT_TRUE(showing<Page>()) << name;
    user().Config.SuperuserDataAccess = true;
    EXPECT_EQ(openAs(pageType, "S"), Texts{}) << name;
    EXPECT_TRUE(showing<Page>()) << name;
    // The right is checked again for every click, not only when the page opens.
    user().Config.SuperuserDataAccess = false;
    // Even the button that merely leaves the page is refused, and the user stays where they are
    // instead of reaching the main page.
    EXPECT_EQ(click("btnOK"), Texts{refusal}) << name;
    EXPECT_TRUE(showing<Page>()) << name;
  };
  check(std::type_identity<TfrmManageCategories>(), "categories");
  check(std::type_identity<TfrmManageStatus>(), "status");
  check(std::type_identity<TfrmManageContacts>(), "contacts");
  check(std::type_identity<TfrmManageResources>(), "resources");
  check(std::type_identity<TfrmManageSecurity>(), "users");
  check(std::type_identity<TfrmManageTopics>(), "topics");
  check(std::type_identity<TfrmManageRAAG>(), "RAAG");
}

TEST_F(RecordPagesTest, OpeningLoadsTheFirstEntryWithTheDetailsEditable) {
  // Inserted out of order, so the sorted list below must come from the page and not from the order
  // of insertion.
  addCategories({"B", "A", "C"});
  open<TfrmManageCategories>();
  EXPECT_EQ(page().title(), "Manage Categories");
  EXPECT_EQ(categoryItems(), (Texts{"A", "B", "C"}));
  EXPECT_EQ(control<web::ComboBox>("cboCategory").text(), "A");
  EXPECT_EQ(text("edtDescription"), "about A");
  // Directly after opening the details are not read-only, although Save is still disabled. After a
  // save they are read-only until Edit is clicked.
  EXPECT_FALSE(control<web::Edit>("edtDescription").readOnly());
  EXPECT_FALSE(visible("edtCategory"));
  EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(control<web::Button>("btnNew").hint(), "Clear fields to enter new client");
  EXPECT_EQ(control<web::Button>("btnOK").hint(), "Exit");

  choose("cboCategory", "C");
  EXPECT_EQ(text("edtDescription"), "about C");
}

// Follows New through its three stages: no key yet, key given, saved. The details and Save stay
// locked until the key box has been left with something in it.
TEST_F(RecordPagesTest, NewWaitsForAKeyThenSavesAndReturnsToBrowsing) {
  addCategories({"A"});
  open<TfrmManageCategories>();
  click("btnNew");
  EXPECT_FALSE(visible("cboCategory"));
  EXPECT_TRUE(visible("edtCategory"));
  EXPECT_EQ(text("edtCategory"), "");
  EXPECT_EQ(text("edtDescription"), "");
  // New alone stays enabled: there is no record to edit or delete yet, and without a key nothing
  // to save.
  EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false, false}));
  EXPECT_TRUE(control<web::Edit>("edtDescription").readOnly());
  EXPECT_FALSE(control<web::Edit>("edtCategory").readOnly());

  // Three blanks count as no key, so leaving the box with them does not unlock Save.
  leave("edtCategory", "   ");
  EXPECT_FALSE(enabled("btnSave"));
  leave("edtCategory", "Z");
  EXPECT_TRUE(enabled("btnSave"));
  EXPECT_FALSE(control<web::Edit>("edtDescription").readOnly());

  // The apostrophe would end the string early in a statement put together from plain text, so
  // reading it back unchanged shows that the value arrives as data.
  type("edtDescription", "It's new");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT Description FROM Categories WHERE Category='Z'"), "It's new");
  EXPECT_TRUE(visible("cboCategory"));
  EXPECT_FALSE(visible("edtCategory"));
  // The list is filled again after the save and the new key is the selected one, so the page shows
  // the stored record and not just the typed text.
  EXPECT_EQ(categoryItems(), (Texts{"A", "Z"}));
  EXPECT_EQ(control<web::ComboBox>("cboCategory").text(), "Z");
  EXPECT_EQ(text("edtDescription"), "It's new");
  EXPECT_TRUE(enabled("btnEdit"));
  EXPECT_FALSE(enabled("btnSave"));
  EXPECT_TRUE(control<web::Edit>("edtDescription").readOnly());
}

TEST_F(RecordPagesTest, AnEmptyKeyIsRefusedAndTheModeStays) {
  addCategories({"A"});
  open<TfrmManageCategories>();
  // Edit mode is used because Save is enabled there from the start, so an empty key gets as far as
  // the check at saving. In New mode it would leave Save disabled.
  click("btnEdit");
  leave("edtCategory", "");
  EXPECT_EQ(click("btnSave"), Texts{"You must enter an ID."});
  EXPECT_TRUE(visible("edtCategory"));  // still editing
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Categories"), "1");
}

TEST_F(RecordPagesTest, NewWithAnExistingKeyOverwritesItsDetails) {
  addCategories({"A", "B"});
  open<TfrmManageCategories>();
  click("btnNew");
  // B is already stored. Saving from New mode then updates that row, which is why the count stays
  // at 2 and no duplicate key error appears.
  leave("edtCategory", "B");
  type("edtDescription", "replaced");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Categories"), "2");
  EXPECT_EQ(queryText("SELECT Description FROM Categories WHERE Category='B'"), "replaced");
}

TEST_F(RecordPagesTest, RenameOntoATakenKeyShowsTheDatabaseRefusalAndKeepsBoth) {
  addCategories({"A", "B"});
  open<TfrmManageCategories>();
  click("btnEdit");
  EXPECT_EQ(text("edtCategory"), "A");
  // Edit mode disables Edit itself and enables Save, while New and Delete remain available.
  EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, true}));
  leave("edtCategory", "B");
  const Texts alerts = click("btnSave");
  // Has to stop the test on failure, because the first alert is read right after it.
  ASSERT_EQ(alerts.size(), 1u);
  // The database's own words, naming the key; never the statement or where the database is.
  std::string shown = alerts[0];
  // Lower case lets the searches below match however the message is written. The lambda takes an
  // unsigned char because std::tolower is undefined for negative char values.
  std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return std::tolower(c); });
  // The shortened word matches both "category" and "categories", so the check does not depend on
  // which one the message uses.
  EXPECT_NE(shown.find("categor"), std::string::npos) << alerts[0];
  // The first three are pieces of an SQL statement, the others pieces of a database file name or a
  // connection string. Together they cover both SQLite and PostgreSQL.
  for (const char* internal : {"update ", "set ", "where ", ".sqlite", "postgresql:", "host="}) {
    EXPECT_EQ(shown.find(internal), std::string::npos) << alerts[0];
  }
  EXPECT_EQ(queryText("SELECT Description FROM Categories WHERE Category='A'"), "about A");
  EXPECT_EQ(queryText("SELECT Description FROM Categories WHERE Category='B'"), "about B");
  // A refusal by the database ends Edit mode, whereas the empty key check leaves the page in it.
  EXPECT_TRUE(visible("cboCategory"));  // back to browsing
  EXPECT_FALSE(enabled("btnSave"));
}

TEST_F(RecordPagesTest, RenameChangesOnlyThePagesOwnTable) {
  addCategories({"Rooms"});
  // The flag is bound as a parameter, which keeps a boolean literal, written differently by
  // different databases, out of the statement.
  db().execute("INSERT INTO Resources (Resource,Category,Active) VALUES ('Hall','Rooms',?)", {true});
  open<TfrmManageCategories>();
  click("btnEdit");
  leave("edtCategory", "Spaces");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(categoryItems(), Texts{"Spaces"});
  // The resource still names "Rooms", though no such category exists after the rename. Renaming
  // does not follow references in other tables, and the note checked next speaks of keeping the
  // name.
  EXPECT_EQ(queryText("SELECT Category FROM Resources WHERE Resource='Hall'"), "Rooms");
  EXPECT_NE(control<web::Label>("lblNote").caption().find("keep the name"), std::string::npos);
}

TEST_F(RecordPagesTest, DeleteSelectsTheEntryBeforeOrTheLastAfterTheFirst) {
  addCategories({"A", "B", "C"});
  open<TfrmManageCategories>();
  // B stands at index 1 of A, B, C, so after its deletion the entry before it, A at index 0, is
  // loaded.
  choose("cboCategory", "B");
  EXPECT_EQ(click("btnDelete"), Texts{});
  EXPECT_EQ(categoryItems(), (Texts{"A", "C"}));
  EXPECT_EQ(control<web::ComboBox>("cboCategory").text(), "A");
  EXPECT_EQ(text("edtDescription"), "about A");

  click("btnDelete");  // the first: the last one is chosen next
  EXPECT_EQ(categoryItems(), Texts{"C"});
  EXPECT_EQ(text("edtDescription"), "about C");
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Categories"), "1");
}

TEST_F(RecordPagesTest, DeleteInEditModeDeletesTheRecordBeingEdited) {
  addCategories({"A", "B"});
  open<TfrmManageCategories>();
  choose("cboCategory", "B");
  click("btnEdit");
  EXPECT_TRUE(enabled("btnDelete"));
  // The key comes from the record being edited, and afterwards the page is back in browsing with
  // the neighbour A loaded by the same rule as a delete while browsing.
  click("btnDelete");
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Categories WHERE Category='B'"), "0");
  EXPECT_TRUE(visible("cboCategory"));
  EXPECT_EQ(text("edtDescription"), "about A");
}

TEST_F(RecordPagesTest, StatusPageSavesItsDescription) {
  open<TfrmManageStatus>();
  EXPECT_EQ(page().title(), "Manage Status");
  click("btnNew");
  leave("edtStatus", "Q");
  type("edtDescription", "Requested");
  click("btnSave");
  EXPECT_EQ(queryText("SELECT Description FROM Status WHERE Status='Q'"), "Requested");
  // The list holds exactly the new entry, so this test relies on the fixture storing no status of
  // its own.
  EXPECT_EQ(control<web::ComboBox>("cboStatus").items(), Texts{"Q"});
}

TEST_F(RecordPagesTest, ContactMailAddressCheck) {
  open<TfrmManageContacts>();
  EXPECT_EQ(page().title(), "Manage Contacts");
  struct Case {
    const char* mail;
    bool accepted;
  };
  // In order: no address at all, a domain without a dot, two @ signs, a blank, two dots in a row,
  // and a proper address. An address is optional, so the empty one is accepted.
  const Case cases[] = {
      {"", true},
      {"ann@example", false},
      {"ann@ex@ample.com", false},
      {"ann smith@example.com", false},
      {"ann..smith@example.com", false},
      {"ann.smith@example.com", true},
  };
  for (const Case& c : cases) {
    click("btnNew");
    // The address is made part of the name to give each case its own key. With a shared key the
    // second accepted case would overwrite the first, and the final count of 2 would fail.
    leave("edtName", std::string("Ann ") + c.mail);
    type("edtEMail", c.mail);
    const Texts alerts = click("btnSave");
    if (c.accepted) {
      EXPECT_EQ(alerts, Texts{}) << c.mail;
      EXPECT_EQ(queryText("SELECT EMail FROM Contacts WHERE Name='Ann " + std::string(c.mail) + "'"), c.mail);
    } else {
      EXPECT_EQ(alerts, Texts{"This is not a valid email address."}) << c.mail;
    }
  }
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Contacts"), "2");
}

TEST_F(RecordPagesTest, ContactFieldsRoundTrip) {
  open<TfrmManageContacts>();
  click("btnNew");
  leave("edtName", "Ann");
  // Boxes and values are paired by position, and the values all differ, so two columns swapped in
  // loading or saving would show up.
  const Texts fields{"edtExtension", "edtEMail", "edtLoginID", "edtEquipment", "edtPhone", "edtAddress1", "edtAddress2"};
  const Texts values{"42", "ann@example.com", "ann", "Beamer", "555", "1 Main St", "Springfield"};
  for (std::size_t i = 0; i < fields.size(); ++i) type(fields[i], values[i]);
  EXPECT_EQ(click("btnSave"), Texts{});
  // Opened again so that the boxes are filled from the database and not left over from typing. Ann
  // is the sole contact and is therefore the entry loaded first.
  open<TfrmManageContacts>();
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(text(fields[i]), values[i]) << fields[i];
  EXPECT_EQ(control<web::Edit>("edtEquipment").maxLength(), 20);
  EXPECT_EQ(control<web::Edit>("edtName").maxLength(), 50);
}

TEST_F(RecordPagesTest, TopicsStoreAnEmptyDurationAsNoneAndAnEmptyColourAsZero) {
  open<TfrmManageTopics>();
  EXPECT_EQ(page().title(), "Manage Topics");
  EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false, false}));  // nothing to load
  click("btnNew");
  EXPECT_EQ(text("cboColor"), "0");
  // Unlike the description on the categories page, the duration can be filled in before a key is
  // given.
  EXPECT_TRUE(enabled("edtDuration"));  // free at once
  type("cboColor", "");
  leave("edtTopic", "Board");
  EXPECT_EQ(click("btnSave"), Texts{});
  // Tested for NULL, since no duration and a duration of 0 are different things. An empty colour,
  // by contrast, is stored as 0.
  EXPECT_TRUE(db().queryValue("SELECT Duration FROM Topics WHERE Topic='Board'").isNull());
  EXPECT_EQ(queryText("SELECT Color FROM Topics WHERE Topic='Board'"), "0");
  EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false, true}));
  EXPECT_FALSE(enabled("edtDuration"));

  click("btnEdit");
  type("edtDuration", "90");
  type("cboColor", "255");
  click("btnSave");
  EXPECT_EQ(queryText("SELECT Duration FROM Topics WHERE Topic='Board'"), "90");
  EXPECT_EQ(queryText("SELECT Color FROM Topics WHERE Topic='Board'"), "255");
  EXPECT_EQ(control<web::Edit>("cboColor").hint(), "Determines shape of each booking in the schedule");
}

TEST_F(RecordPagesTest, AColourThatIsNoNumberIsRefusedLikeADatabaseError) {
  open<TfrmManageTopics>();
  // Inserting: the error reaches the user and the page stays in New mode.
  click("btnNew");
  leave("edtTopic", "Board");
  type("cboColor", "red");
  Texts alerts = click("btnSave");
  ASSERT_EQ(alerts.size(), 1u);
  // The message quotes the text that could not be read as a number, so the user can find it.
  EXPECT_NE(alerts[0].find("'red'"), std::string::npos) << alerts[0];
  EXPECT_TRUE(visible("edtTopic"));
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Topics"), "0");

  // Updating: shown, and the page returns to browsing with the record unchanged.
  type("cboColor", "7");
  // The page is still in New mode with "Board" in the key box, so correcting the colour is enough
  // to insert the record that the second half updates.
  click("btnSave");
  click("btnEdit");
  type("cboColor", "red");
  alerts = click("btnSave");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(visible("cboTopic"));
  EXPECT_EQ(queryText("SELECT Color FROM Topics WHERE Topic='Board'"), "7");
}

TEST_F(RecordPagesTest, OKReturnsToTheScheduleWithoutSaving) {
  addCategories({"A"});
  open<TfrmManageCategories>();
  click("btnEdit");
  type("edtDescription", "changed");
  // The edited description exists in the box alone at this point, and leaving by OK drops it.
  click("btnOK");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(queryText("SELECT Description FROM Categories WHERE Category='A'"), "about A");
}

// Each page names itself in a heading; the users page, which has no title, by its menu entry.
TEST_F(RecordPagesTest, EveryRecordPageShowsItsHeading) {
  const auto heading = [&](auto pageType) {
    using Page = typename decltype(pageType)::type;
    open<Page>();
    return page().heading();
  };
  EXPECT_EQ(heading(std::type_identity<TfrmManageCategories>{}), "Manage Categories");
  EXPECT_EQ(heading(std::type_identity<TfrmManageStatus>{}), "Manage Status");
  EXPECT_EQ(heading(std::type_identity<TfrmManageSecurity>{}), "Manage Security");
  EXPECT_EQ(heading(std::type_identity<TfrmManageRAAG>{}), "Manage RAAG");
  // Reads the page opened by the line before, so it has to stay directly behind the RAAG heading
  // check.
  EXPECT_EQ(page().title(), "Manage RAAG");
  open<TfrmManageTopics>();
  // Searches the HTML sent to the browser, which proves that the heading is really rendered and
  // not just known to the page object.
  EXPECT_NE(driver_.load().find("<h1 class=\"q-page-heading\">Manage Topics</h1>"), std::string::npos);
}

// "Saved." shows after a Save that went through, not after a refused one, and goes with the next step.
TEST_F(RecordPagesTest, ASuccessfulSaveIsConfirmedOnThePage) {
  addCategories({"A", "B"});
  open<TfrmManageCategories>();
  const auto saved = [&] { return visible("lblSaved"); };
  EXPECT_FALSE(saved());
  click("btnEdit");
  leave("edtCategory", "");
  EXPECT_EQ(click("btnSave"), Texts{"You must enter an ID."});
  EXPECT_FALSE(saved());
  // No new click on Edit is needed, because the empty key left the page in Edit mode.
  leave("edtCategory", "B");  // taken: the database refuses the rename
  EXPECT_EQ(click("btnSave").size(), 1u);
  EXPECT_FALSE(saved());
  // The refused rename has put the page back to browsing, so Edit has to be clicked again before
  // typing.
  click("btnEdit");
  type("edtDescription", "changed");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_TRUE(saved());
  EXPECT_EQ(control<web::Label>("lblSaved").caption(), "Saved.");
  // Starting a new record already counts as the next step and hides the confirmation.
  click("btnNew");
  EXPECT_FALSE(saved());
  leave("edtCategory", "C");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_TRUE(saved());
}

// Durations are minutes, and the page says so beside the box.
TEST_F(RecordPagesTest, TheTopicDurationShowsItsUnit) {
  open<TfrmManageTopics>();
  EXPECT_EQ(control<web::Label>("lblDurationUnit").caption(), "minutes");
  EXPECT_EQ(control<web::Edit>("edtDuration").parent(), page().find("rgnDuration"));
}

}  // namespace
}  // namespace pages::testing
