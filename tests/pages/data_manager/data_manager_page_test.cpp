// The data manager driven in process: the table list and the paged grid, the record tabs,
// the navigator's moves, edits, posts, cancels and deletes, and who may do what.
#include <gtest/gtest.h>

#include "../user_page_test.h"
#include "pages/config/config_page.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/reports/reports_page.h"
#include "support/seed_data.h"

namespace pages {
namespace {

using web::testing::EventResult;
using web::testing::PageDriver;

// GoogleTest builds a new fixture object for each test, so the constructor's rows and login are
// the starting point of every test here. The tests work the page through driver_ by control name,
// then check both what the controls show and what the database behind user().DB holds.
class DataManagerTest : public testing::UserPageTest {
 protected:
  // The tests count on these rows. The two bookings differ only in topic and get the IDs 1 (Board)
  // and 2 (Review), and Ann sorts before Bob, so Ann is the first contact. The login is an
  // administrator's; a test for another level calls logIn again before it shows the page.
  DataManagerTest() {
    logIn("Administrator", "A");
    for (const char* topic : {"Board", "Review"}) {
      testing_support::insertBooking(*user().DB, {.resource = "Hall", .freq = "s", .start = "2024-03-05 09:00",
                                                  .end = "2024-03-05 10:00", .topic = topic, .notes = "first notes"});
    }
    execute("INSERT INTO Resources (Resource, Active) VALUES ('Hall', ?), ('Annex', ?)", {true, true});
    execute("INSERT INTO Contacts (Name) VALUES ('Ann'), ('Bob')");
  }

  // Writes the login straight into the session's configuration, with no login page or password
  // involved. The level decides what the page allows: A, S and U are the ones used here.
  void logIn(const std::string& login, const std::string& level) {
    user().Config.LoginID = login;
    user().Config.AccessLevel = level;
  }
  void execute(const std::string& sql, const std::vector<db::Value>& params = {}) { user().DB->execute(sql, params); }
  std::string text(const std::string& sql) { return user().DB->queryValue(sql).asText(); }
  std::int64_t count(const std::string& sql) { return user().DB->queryValue(sql).asInteger(); }
  // The result is handed back so that a test can look at the alerts of a refused post or move;
  // most callers drop it and check the controls instead.
  EventResult navigate(const std::string& button) { return driver_.fire("DBNavigator1", "click", {{"button", button}}); }
  // The radio group is set by index, so the caption is first looked up among its items. It must
  // match exactly: an unknown caption gives the number of items, one past the last index. The set
  // comes before the fire because the page reads the chosen index when the event arrives.
  void chooseTable(const std::string& caption) {
    const auto& items = control<web::RadioGroup>("rgTableList").items();
    driver_.set("rgTableList", static_cast<int>(std::find(items.begin(), items.end(), caption) - items.begin()));
    driver_.fire("rgTableList");
  }
  // Tab 0 holds the table list and the grid, 1 the bookings, 3 the unavailable periods and 4 the
  // waiting list.
  void chooseTab(int tab) { driver_.fire("IWTabControl1", "change", {{"tab", tab}}); }
  // The grid's column of that title, down its rows.
  std::vector<std::string> gridColumn(const std::string& title) {
    // Cells are found by the position of their title, as a row lists its values in column order.
    // The title must be one of the grid's columns, because the cell is read without a range check.
    // The result covers the page on show, not the whole table.
    const auto& grid = control<web::DataGrid>("DBGrid1");
    const auto at = std::find(grid.columns().begin(), grid.columns().end(), title) - grid.columns().begin();
    std::vector<std::string> cells;
    for (const auto& row : grid.rows()) cells.push_back(row[static_cast<std::size_t>(at)]);
    return cells;
  }
  // The detail form's field for a column.
  std::string detailField(const std::string& column) {
    // The detail form has numbered slots, lblDetail0 with edtDetail0 and so on up to 15, and which
    // column sits in which slot depends on the table chosen. The label's caption, such as
    // "Notes:", is what ties a slot to its column, so call this after chooseTable.
    for (int i = 0; i < 16; ++i) {
      if (control<web::Label>("lblDetail" + std::to_string(i)).caption() == column + ":") {
        return "edtDetail" + std::to_string(i);
      }
    }
    // ADD_FAILURE is used because the fatal ASSERT macros cannot return from a function that has a
    // result. The test is marked as failed but runs on with an empty control name.
    ADD_FAILURE() << "no field for " << column;
    return {};
  }
};

// Nothing is chosen after the page is shown, so the grid's columns and the selected first entry
// prove that opening the page binds the first table by itself.
TEST_F(DataManagerTest, OpensOnTheDetailTabWithTheFirstTable) {
  driver_.show<TfrmTables>();
  EXPECT_EQ(driver_.page().title(), "Data Manager");
  EXPECT_EQ(control<web::TabControl>("IWTabControl1").activeIndex(), 0);
  const auto& tables = control<web::RadioGroup>("rgTableList");
  EXPECT_EQ(tables.items().size(), 15u);
  EXPECT_EQ(tables.items().front(), "Archived Bookings");
  EXPECT_EQ(tables.itemIndex(), 0);
  EXPECT_EQ(control<web::DataGrid>("DBGrid1").columns().front(), "ID");
  EXPECT_TRUE(control<web::DataGrid>("DBGrid1").enabled());
  // The three questions the browser asks before delete, post and cancel.
  const std::string page = driver_.load();
  // The questions are looked for in the rendered page because they are asked in the browser. The
  // driver sends its events directly to the page, so the posts, cancels and deletes of the other
  // tests go ahead without them.
  for (const char* question : {"Are you sure you want to delete this record?",
                               "Are you sure you want to update this record?",
                               "Are you sure you want to cancel your changes to this record?"}) {
    EXPECT_NE(page.find(question), std::string::npos) << question;
  }
}

// A password must stay out of the grid and out of the rest of the page too. The last check
// therefore searches the whole rendered text for the stored value, which would also catch it in a
// detail field.
TEST_F(DataManagerTest, TheSecurityGridShowsLoginsAndLevelsWithoutPasswords) {
  execute("INSERT INTO Security (LoginID, Password, Level) VALUES ('amy', 'secret-hash', 'S')");
  driver_.show<TfrmTables>();
  chooseTable("Security");
  const auto& grid = control<web::DataGrid>("DBGrid1");
  EXPECT_EQ(std::find(grid.columns().begin(), grid.columns().end(), "Password"), grid.columns().end());
  EXPECT_EQ(gridColumn("LoginID"), (std::vector<std::string>{"amy"}));
  EXPECT_EQ(gridColumn("Level"), (std::vector<std::string>{"S"}));
  EXPECT_EQ(driver_.load().find("secret-hash"), std::string::npos);
}

TEST_F(DataManagerTest, EditingAndPostingABookingOnItsTab) {
  driver_.show<TfrmTables>();
  chooseTab(1);
  EXPECT_EQ(control<web::Edit>("edtBookingsID").text(), "1");
  // The record's fields are locked while browsing and open up after the edit button. The same memo
  // is checked again after the edit and after the cancel.
  EXPECT_TRUE(control<web::Memo>("edtBookingsNotes").readOnly());
  // The seeded value 2024-03-05 09:00 is shown in the user's format without seconds. The post
  // further down has to turn this text back into the same stored time.
  EXPECT_EQ(control<web::Edit>("edtBookingsStartTime").text(), "3/5/2024 9:00 AM");
  navigate("next");
  EXPECT_EQ(control<web::Edit>("edtBookingsID").text(), "2");
  navigate("edit");
  EXPECT_FALSE(control<web::Memo>("edtBookingsNotes").readOnly());
  // Moving is switched off during an edit, so the typed values cannot end up on a different record
  // from the one they were entered for.
  EXPECT_FALSE(control<web::DbNavigator>("DBNavigator1").buttonEnabled(web::NavigatorButton::kNext));
  driver_.set("edtBookingsNotes", "changed notes");
  driver_.set("cboBookingsContact", control<web::ComboBox>("cboBookingsContact").indexOf("Bob"));
  EXPECT_TRUE(navigate("post").alerts.empty());
  EXPECT_EQ(text("SELECT Notes FROM Bookings WHERE ID = 2"), "changed notes");
  EXPECT_EQ(text("SELECT Contact FROM Bookings WHERE ID = 2"), "Bob");
  // Untouched fields keep their values, times included.
  EXPECT_EQ(text("SELECT Description FROM Bookings WHERE ID = 2"), "Review");
  // The start time went out as display text and came back through the form, so this shows that the
  // round trip loses nothing. The check on booking 1 after it shows that the update reached no
  // other row.
  EXPECT_EQ(text("SELECT StartTime FROM Bookings WHERE ID = 2"), "2024-03-05 09:00:00");
  EXPECT_EQ(text("SELECT Notes FROM Bookings WHERE ID = 1"), "first notes");

  // The second edit is thrown away. The memo has to show the stored text again, not the typed one,
  // and be locked as before.
  navigate("edit");
  driver_.set("edtBookingsNotes", "never written");
  navigate("cancel");
  EXPECT_EQ(text("SELECT Notes FROM Bookings WHERE ID = 2"), "changed notes");
  EXPECT_EQ(control<web::Memo>("edtBookingsNotes").text(), "changed notes");
  EXPECT_TRUE(control<web::Memo>("edtBookingsNotes").readOnly());
}

// A refused post must not lose the user's input or leave edit mode. The alert names the value and
// the column, and the row can be corrected and posted again.
TEST_F(DataManagerTest, AValueTheColumnCannotTakeKeepsTheRowInEditing) {
  driver_.show<TfrmTables>();
  chooseTab(1);
  navigate("edit");
  driver_.set("edtBookingsAttendance", "many");
  const auto result = navigate("post");
  // An ASSERT rather than an EXPECT, because the next line reads the first alert and there must be
  // one.
  ASSERT_EQ(result.alerts.size(), 1u);
  EXPECT_NE(result.alerts[0].find("'many' is not a valid whole number for Attendance"), std::string::npos);
  EXPECT_TRUE(control<web::DbNavigator>("DBNavigator1").buttonEnabled(web::NavigatorButton::kPost));
  // No second edit click comes before this. The corrected value can be posted because the failed
  // post left the row in editing.
  driver_.set("edtBookingsAttendance", "12");
  navigate("post");
  EXPECT_EQ(count("SELECT Attendance FROM Bookings WHERE ID = 1"), 12);
}

TEST_F(DataManagerTest, InsertingAWaitingListRequestThroughItsForm) {
  driver_.show<TfrmTables>();
  chooseTab(4);
  navigate("insert");
  driver_.set("edtWaitingListRequestDate", "3/7/2024");
  // The two times are typed in different forms on purpose: one with AM, one on the 24-hour clock
  // without a suffix. The end time is then checked in its stored form, 11:30:00.
  driver_.set("edtWaitingListStartTime", "9:00 AM");
  driver_.set("edtWaitingListEndTime", "11:30");
  driver_.set("edtWaitingListTimeLength", "1.5");
  driver_.set("edtWaitingListDescription", "Training");
  driver_.set("cboWaitingListContact", control<web::ComboBox>("cboWaitingListContact").indexOf("Ann"));
  driver_.set("cboWaitingListResource", control<web::ComboBox>("cboWaitingListResource").indexOf("Hall"));
  EXPECT_TRUE(navigate("post").alerts.empty());
  // The queries need no WHERE clause, since the posted request is the one row in the table.
  EXPECT_EQ(text("SELECT RequestDate FROM WaitingList"), "2024-03-07");
  EXPECT_EQ(text("SELECT EndTime FROM WaitingList"), "11:30:00");
  // Joining the three columns checks them in one query. In standard SQL a NULL in any of them
  // makes the whole result NULL, so a field that was not written fails the comparison.
  EXPECT_EQ(text("SELECT Contact || '/' || Resource || '/' || Description FROM WaitingList"), "Ann/Hall/Training");
  // After the post the tab stays on the new record and shows its stored values.
  EXPECT_EQ(control<web::Edit>("edtWaitingListTimeLength").text(), "1.5");
}

// The radio group's index is what goes into the Day column: "Every day" is 0 and Monday is 2, so
// choosing entry 2 must store 2.
TEST_F(DataManagerTest, UnavailablePeriodsTakeADayChoice) {
  driver_.show<TfrmTables>();
  chooseTab(3);
  const auto& days = control<web::RadioGroup>("rgResourcesUnavailableDay");
  EXPECT_EQ(days.items().front(), "Every day");
  EXPECT_EQ(days.items()[2], "Monday");
  navigate("insert");
  driver_.set("cboResourcesUnavailableResource", control<web::ComboBox>("cboResourcesUnavailableResource").indexOf("Annex"));
  driver_.set("rgResourcesUnavailableDay", 2);
  driver_.set("edtResourcesUnavailableTimeFrom", "12:00");
  driver_.set("edtResourcesUnavailableTimeTo", "13:00");
  navigate("post");
  EXPECT_EQ(count("SELECT Day FROM ResourcesUnavailable WHERE Resource = 'Annex'"), 2);
  // The date fields are left untouched on the inserted record, and an untouched date has to be
  // stored as NULL.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ResourcesUnavailable WHERE DateFrom IS NULL"), 1);
}

// Leaving a table in the middle of an edit drops the edit without writing it, and returning to
// that table does not resume it. The detail form shows which state the page is in: visible while
// editing, hidden otherwise.
TEST_F(DataManagerTest, ChoosingAnotherTableCancelsTheEditUnderWay) {
  driver_.show<TfrmTables>();
  chooseTable("Bookings");
  navigate("edit");
  EXPECT_TRUE(control<web::Region>("rgnDetailForm").visible());
  driver_.set(detailField("Notes"), "not posted");
  chooseTable("Contacts");
  // An enabled edit button means the navigator is back to browsing, now on Contacts.
  EXPECT_TRUE(control<web::DbNavigator>("DBNavigator1").buttonEnabled(web::NavigatorButton::kEdit));
  EXPECT_FALSE(control<web::Region>("rgnDetailForm").visible());
  chooseTable("Bookings");
  EXPECT_FALSE(control<web::DbNavigator>("DBNavigator1").buttonEnabled(web::NavigatorButton::kPost));
  EXPECT_EQ(text("SELECT Notes FROM Bookings WHERE ID = 1"), "first notes");
  // Editing in the detail form under the grid.
  navigate("edit");
  // The field is looked up again because the table has changed twice since the first lookup, and
  // the slots follow the table.
  driver_.set(detailField("Notes"), "from the grid");
  navigate("post");
  EXPECT_EQ(text("SELECT Notes FROM Bookings WHERE ID = 1"), "from the grid");
  // The grid has to show the new text right after the post, without the table being chosen again.
  EXPECT_EQ(gridColumn("Notes").front(), "from the grid");
}

// The grid and the record tabs keep separate positions. The move to the second booking on tab 1
// must not affect the grid's table, so back on tab 0 the delete hits Ann, the first contact, and
// both bookings stay.
TEST_F(DataManagerTest, DeleteOnTheDetailTabRemovesARowOfTheGridsTable) {
  driver_.show<TfrmTables>();
  chooseTable("Contacts");
  chooseTab(1);
  navigate("next");
  chooseTab(0);
  navigate("delete");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts"), 1);
  EXPECT_EQ(text("SELECT Name FROM Contacts"), "Bob");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 2);
  EXPECT_EQ(gridColumn("Name"), (std::vector<std::string>{"Bob"}));
  // Bob moves up into the deleted row's place and becomes the current row, at index 0.
  EXPECT_EQ(control<web::DataGrid>("DBGrid1").currentRow(), 0);
}

TEST_F(DataManagerTest, LargeTablesArePagedAndFollowTheCurrentRow) {
  // With Ann and Bob this makes 120 contacts. The numbers are padded to three digits, as in
  // "Contact 007" and "Contact 042", so that the order by name is also the numeric order.
  for (int i = 0; i < 118; ++i) {
    execute("INSERT INTO Contacts (Name) VALUES (?)", {"Contact " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                                                          std::to_string(i)});
  }
  driver_.show<TfrmTables>();
  chooseTable("Contacts");
  EXPECT_EQ(control<web::DataGrid>("DBGrid1").rows().size(), 50u);
  // The literal is split after the dash because a hex escape takes in all hex digits that follow
  // it: without the break, the 5 and 0 of "50" would become part of the last escape.
  EXPECT_EQ(control<web::Label>("lblRows").caption(), "Rows 1\xE2\x80\x93" "50 of 120");
  EXPECT_FALSE(control<web::Button>("btnPriorPage").enabled());
  driver_.fire("btnNextPage");
  // Ann and Bob take offsets 0 and 1, so contact n sits at offset n + 2. The second page starts at
  // offset 50, which is Contact 048.
  EXPECT_EQ(gridColumn("Name").front(), "Contact 048");
  // Paging does not move the current row. It is still on the first page, so none of the rows now
  // shown is current.
  EXPECT_EQ(control<web::DataGrid>("DBGrid1").currentRow(), -1);
  navigate("last");
  // Moving to the last row brings its page along. The third page starts at offset 100 and holds
  // the remaining 20 rows, which puts the last one at index 19.
  EXPECT_EQ(control<web::Label>("lblRows").caption(), "Rows 101\xE2\x80\x93" "120 of 120");
  EXPECT_EQ(gridColumn("Name").back(), "Contact 117");
  EXPECT_EQ(control<web::DataGrid>("DBGrid1").currentRow(), 19);
  // A click makes a row current.
  driver_.fire("DBGrid1", "rowclick", {{"row", 3}});
  // The clicked row 3 counts from the top of the page on show: offset 100 + 3 = 103, which is
  // Contact 101. A delete that took the index as a position in the whole table would hit Contact
  // 001 instead.
  navigate("delete");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts WHERE Name = 'Contact 101'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts"), 119);
}

// With SuperuserDataAccess set, level S may work on the record tabs but not through the grid. The
// grid is disabled, a row click sent to it anyway is ignored, and the edit button brings up no
// detail form.
TEST_F(DataManagerTest, ASuperuserGetsTheNavigatorAndTabsButNotTheGrid) {
  logIn("sue", "S");
  user().Config.SuperuserDataAccess = true;
  driver_.show<TfrmTables>();
  chooseTable("Bookings");
  EXPECT_FALSE(control<web::DataGrid>("DBGrid1").enabled());
  EXPECT_TRUE(driver_.fire("DBGrid1", "rowclick", {{"row", 1}}).ignored);
  navigate("edit");
  EXPECT_FALSE(control<web::Region>("rgnDetailForm").visible());
  // Ends whatever the edit click began, so that the bookings tab is entered with no edit pending.
  navigate("cancel");
  chooseTab(1);
  navigate("last");
  EXPECT_EQ(control<web::Edit>("edtBookingsID").text(), "2");
  navigate("edit");
  driver_.set("edtBookingsNotes", "by the superuser");
  navigate("post");
  EXPECT_EQ(text("SELECT Notes FROM Bookings WHERE ID = 2"), "by the superuser");

  // Access taken away while the page is open: every action is refused.
  user().Config.SuperuserDataAccess = false;
  // Rights are checked at each action, not just when the page opens. The booking ID below still
  // reads 2, so the refused move to the first record changed nothing.
  EXPECT_EQ(navigate("first").alerts, std::vector<std::string>{"You lack security rights to manage data."});
  EXPECT_EQ(control<web::Edit>("edtBookingsID").text(), "2");
}

TEST_F(DataManagerTest, AUserWithoutDataRightsNeverSeesARow) {
  logIn("bob", "U");
  driver_.show<TfrmTables>();
  // The page asked for must not be the one shown. The cast gives null when the driver's current
  // page is of another type.
  EXPECT_EQ(dynamic_cast<TfrmTables*>(&driver_.page()), nullptr);
  // The seeded notes are searched for in whatever page came up instead, so no booking data may
  // leak there either.
  EXPECT_EQ(driver_.load().find("first notes"), std::string::npos);
}

TEST_F(DataManagerTest, ToolbarButtons) {
  logIn("sue", "S");
  user().Config.SuperuserDataAccess = true;
  driver_.show<TfrmTables>();
  EXPECT_EQ(driver_.fire("btnOptions").alerts, std::vector<std::string>{"You lack security rights to view this."});
  EXPECT_EQ(driver_.fire("IWImageFile1").openedUrls, std::vector<std::string>{"/Files/datamanager.html"});
  driver_.fire("btnReports");
  EXPECT_NE(dynamic_cast<TfrmReports*>(&driver_.page()), nullptr);
  // The reports button replaced the page, so the data manager has to be shown again before its
  // close button can be tried.
  driver_.show<TfrmTables>();
  EXPECT_EQ(driver_.fire("btnClose").closingText, "Goodbye!");
}

// Relies on the constructor's administrator login; the same button gives level S an alert in the
// test above.
TEST_F(DataManagerTest, AnAdministratorGetsTheConfigurationPage) {
  driver_.show<TfrmTables>();
  driver_.fire("btnOptions");
  EXPECT_NE(dynamic_cast<TfrmConfig*>(&driver_.page()), nullptr);
}

}  // namespace
}  // namespace pages
