// The schedule page driven in process: its set-up, views, filling, navigation, rights and
// the booking actions on the grid, against a real session and database.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "../user_page_test.h"
#include "db/open.h"
#include "engine/view_kind.h"
#include "pages/booking/add_booking_page.h"
#include "pages/booking/recur_page.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/reports/reports_page.h"
#include "pages/schedule/main_page.h"
#include "support/seed_data.h"
#include "util/build_info.h"

namespace pages {
namespace {

using web::testing::EventResult;
using web::testing::PageDriver;

// Tests the schedule page against a database with two rooms and three users, with a day from 8:00
// to 18:00 in half-hour rows. The login page is bypassed: identity and rights are written straight
// into the session's configuration, which the handlers consult at each event. A test normally
// inserts its bookings, calls open to build the page from the configured view and room, finds grid
// items by booking id and fires menu, button or grid events. Results are read from the page, the
// session and the database. An action that hands over to another page replaces this one, so the
// schedule must be opened again before its controls are used.
class SchedulePageTest : public testing::UserPageTest {
 protected:
  SchedulePageTest() {
    db_ = db::open((home_.path() / "Data" / "PL.sqlite").string());
    db_->execute("INSERT INTO Categories (Category) VALUES ('Rooms')");
    for (const char* room : {"Room 1", "Room 2"})
      db_->execute("INSERT INTO Resources (Resource,Category,Active,Capacity) VALUES (?,'Rooms',1,10)", {room});
    db_->execute("INSERT INTO Security (LoginID,Level) VALUES ('amy','U'),('max','M'),('sue','S')");
    // Row numbers in the tests rest on these three values: row 0 is 8:00 and each row is 30
    // minutes, so a booking from 9:00 to 10:00 covers rows 2 and 3, written as begin 2, end 4.
    config().Interval = 30;
    config().StartTime = util::Time::fromHms(8, 0);
    config().EndTime = util::Time::fromHms(18, 0);
    // The first line of an item becomes its caption and the next its text, which is why the tests
    // find the topic in caption and the notes in text.
    config().ScheduleItemLines = {"%Topic%", "%Notes%"};
    logIn("amy", "U");
  }

  config::TConfig& config() { return user().Config; }
  // The cast to a reference throws if another page is showing, so a test that has left the
  // schedule by mistake fails here instead of working on the wrong object.
  TfrmMain& page() { return dynamic_cast<TfrmMain&>(driver_.page()); }
  web::Planner& planner() { return page().planner(); }
  // Changes name and level only, with no password check and no look at the Security table. It
  // works on an open page too: the next event is judged by the new level. It does not mark the
  // session as signed in, which matters for the history events.
  void logIn(const std::string& login, const std::string& level) {
    config().LoginID = login;
    config().AccessLevel = level;
  }
  // A one-time booking on 4 March 2024 (the session's today, a Monday).
  std::int64_t book(const std::string& resource, const char* from, const char* to, const std::string& login = "amy",
                    const std::string& topic = "Meeting", const std::string& notes = "", const char* date = "2024-03-04") {
    // The day is held as a string so that date and time can be joined. The joined temporaries live
    // until the end of the full insertBooking expression, so the pointers from c_str() stay valid
    // during the call.
    const std::string day = date;
    return testing_support::insertBooking(*db_, {.resource = resource, .freq = "s", .start = (day + " " + from).c_str(),
                                                 .end = (day + " " + to).c_str(), .endDate = date, .topic = topic,
                                                 .login = login, .notes = notes, .status = "P", .color = 0});
  }
  // A column name cannot be bound as a parameter and is joined into the statement, so pass a plain
  // column name here. The id is bound.
  std::string stored(std::int64_t id, const std::string& column) {
    return db_->queryValue("SELECT " + column + " FROM Bookings WHERE ID=?", {static_cast<long long>(id)}).asText();
  }
  bool exists(std::int64_t id) {
    return db_->queryValue("SELECT COUNT(*) FROM Bookings WHERE ID=?", {static_cast<long long>(id)}).asInteger() == 1;
  }
  // View and room go into the configuration first because the page takes its starting state from
  // there. The session date is left alone, so a date set by an earlier step still applies.
  TfrmMain& open(const std::string& view = "N", const std::string& room = "Room 1") {
    config().GridState = view;
    config().LastRoom = room;
    return driver_.show<TfrmMain>();
  }
  // Items carry the id of their booking in tag. The first match is returned, which for a recurring
  // booking in a longer view is just one of its occurrences, and -1 means that the booking is not
  // on the grid.
  int itemOf(std::int64_t id) {
    for (int index = 0; index < planner().itemCount(); ++index)
      if (planner().item(index).tag == id) return index;
    return -1;
  }
  EventResult clickMenu(const std::string& item) { return driver_.fire("MainMenu1", "click", {{"item", item}}); }
  EventResult select(int index, const std::string& control, const std::string& event = "click",
                     nlohmann::json args = nlohmann::json::object()) {
    // Posts the selected item before the event, as a browser sends its field values along with a
    // click. Handlers that act on the selection read it from the planner.
    driver_.set("Planner1", index);
    return driver_.fire(control, event, std::move(args));
  }
  EventResult menuOnSelected(int index, const std::string& item) { return select(index, "MainMenu1", "click", {{"item", item}}); }

  // The fixture's own connection, open for the whole test, so stored() and exists() see what the
  // page has written to the file.
  std::unique_ptr<db::Connection> db_;
};

TEST_F(SchedulePageTest, CreationSetsTitleFilterRowAndPullDowns) {
  // Starts with an edit left over from before, to show that creating the page resets the action to
  // "N".
  config().BookingAction = "E";
  open("N", "Room 2");
  EXPECT_EQ(driver_.page().title(), "Booking Schedule Version: " + util::BuildNumber());
  EXPECT_EQ(config().BookingAction, "N");
  EXPECT_EQ(driver_.control<web::Label>("lblResource").caption(), "Resource:");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboCategory").items(), (std::vector<std::string>{"Rooms", "All"}));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboCategory").text(), "All");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboResource").items(),
            (std::vector<std::string>{"Room 1", "Room 2", "Find available"}));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboResource").text(), "Room 2");
  EXPECT_EQ(driver_.control<web::Edit>("DateEdit1").text(), "3/4/2024");
  EXPECT_EQ(driver_.control<web::Edit>("DateEdit1").hint(), "Monday, March 4, 2024");
  EXPECT_EQ(driver_.control<web::ImageButton>("btnAdd").hint(), "Add Booking");
  EXPECT_FALSE(driver_.control<web::ImageButton>("btnCopy").enabled());
  EXPECT_FALSE(driver_.control<web::Timer>("RefreshScheduleTimer").enabled());
  const auto& captions = planner().headerCaptions();
  ASSERT_EQ(captions.size(), 2u);
  // The first caption belongs to the side bar with the times, so the columns of the grid start at
  // index 1.
  EXPECT_EQ(captions[0].text, "");
  EXPECT_EQ(captions[1].text, "Mon - 4");

  // An unknown last resource falls back to the first entry.
  config().LastRoom = "Gone";
  driver_.show<TfrmMain>();
  // The vanished name is simply passed over: the page is still built, with a resource that exists.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboResource").text(), "Room 1");
}

TEST_F(SchedulePageTest, ViewTogglesAndCheckMarks) {
  open();
  auto& menu = driver_.control<web::MenuBar>("MainMenu1");
  // The same menu entry switches the week view on and, clicked again, returns to the day view, so
  // both the stored view and the check mark have to follow.
  clickMenu("mnuWAAG");
  EXPECT_EQ(config().GridState, "W");
  EXPECT_TRUE(menu.findItem("mnuWAAG")->checked());
  EXPECT_EQ(planner().positions(), 7);
  // The session's day is Monday the 4th, but the week starts on the Sunday before it.
  EXPECT_EQ(planner().columnCaption(0), "Sun - 3");
  clickMenu("mnuWAAG");
  EXPECT_EQ(config().GridState, "N");
  for (const char* item : {"mnuWAAG", "mnuKAAG", "mnuRAAG", "mnuEAAG", "mnuMAAG", "mnuOAAG"})
    EXPECT_FALSE(menu.findItem(item)->checked()) << item;

  clickMenu("mnuRAAG");
  EXPECT_EQ(planner().positions(), 2);
  EXPECT_EQ(planner().columnCaption(1), "Room 2");

  // With the RAAG limit on and nothing selected, "E" refuses and keeps the view; "R" has no such check.
  config().LimitRAAG = true;
  // The refused switch has to leave the view as it was, here "R", and not fall back to the day
  // view.
  EXPECT_EQ(clickMenu("mnuEAAG").alerts, std::vector<std::string>{"Resources at a glance table not populated."});
  EXPECT_EQ(config().GridState, "R");
  db_->execute("INSERT INTO RAAG (Resource) VALUES ('Room 2')");
  EXPECT_TRUE(clickMenu("mnuEAAG").alerts.empty());
  // One chosen room times seven days gives 7 columns. Without the limit both rooms would be shown,
  // 14 columns.
  EXPECT_EQ(planner().positions(), 7);
  EXPECT_EQ(planner().groupCaptions(), std::vector<std::string>{"Room 2"});
  // Only today's column is highlighted.
  int highlighted = 0;
  for (const auto& caption : planner().headerCaptions()) highlighted += caption.highlighted ? 1 : 0;
  EXPECT_EQ(highlighted, 1);
  EXPECT_TRUE(planner().headerCaptions()[2].highlighted);  // after the side bar's caption: Sun, Mon
}

// Every view of the table, switched to from its menu entry (and its tool button when it
// has one) on Monday 4 March 2024 with two rooms: the columns and grid it shows.
TEST_F(SchedulePageTest, EveryViewOfTheTableShowsItsColumns) {
  // What a view must look like once it is switched to. positions is the number of grid columns,
  // without the side bar.
  struct Expected {
    const char* code;
    int positions;
    const char* firstCaption;  // after the side bar's caption
    web::PlannerType type;
  };
  // "W" and "K" have a column for each day, "R" one for each room, and "E" one for each room and
  // day, 2 times 7 being 14. The month views have a single column whose rows are the days.
  const Expected expected[] = {
      {"W", 7, "Sun - 3", web::PlannerType::kDay},     {"K", 5, "Mon - 4", web::PlannerType::kDay},
      {"R", 2, "Room 1", web::PlannerType::kDay},      {"E", 14, "Sun - 3", web::PlannerType::kDay},
      {"M", 1, "Mon - 3", web::PlannerType::kMonth},   {"O", 1, "Mon - 3", web::PlannerType::kMonth},
  };
  open();
  auto& menu = driver_.control<web::MenuBar>("MainMenu1");
  int switched = 0;
  for (const engine::ViewKind& view : engine::viewKinds()) {
    // Entries without a menu item cannot be switched to from the menu, so they are left out here
    // and have no row in expected.
    if (view.menuItem.empty()) continue;
    const auto found = std::find_if(std::begin(expected), std::end(expected),
                                    [&](const Expected& e) { return view.code == e.code; });
    // A view that gets a menu entry but no row in expected stops the test here, so the two tables
    // cannot drift apart unnoticed.
    ASSERT_NE(found, std::end(expected)) << view.code;
    const std::string item(view.menuItem);
    // The first pass uses the menu and the second the tool button, if the view has one. Both must
    // give the same result.
    for (int way = 0; way < (view.tool.name.empty() ? 1 : 2); ++way) {
      const EventResult result = way == 0 ? clickMenu(item) : driver_.fire(std::string(view.tool.name), "click");
      EXPECT_TRUE(result.alerts.empty()) << item;
      EXPECT_EQ(config().GridState, view.code);
      for (const engine::ViewKind& other : engine::viewKinds()) {
        if (!other.menuItem.empty()) {
          // Comparing addresses tells whether this is the same table entry, so exactly the current
          // view has to be checked and every other one unchecked.
          EXPECT_EQ(menu.findItem(std::string(other.menuItem))->checked(), &other == &view) << item;
        }
      }
      EXPECT_EQ(planner().positions(), found->positions) << item;
      EXPECT_EQ(planner().type(), found->type) << item;
      EXPECT_EQ(planner().headerCaptions().at(1).text, found->firstCaption) << item;
      // The same entry again goes back to the day view.
      clickMenu(item);
      // Back in the day view, the next pass starts from the same state. Without this step the tool
      // button would switch the view off instead of on.
      EXPECT_EQ(config().GridState, "N");
      EXPECT_EQ(planner().positions(), 1);
    }
    ++switched;
  }
  // Catches the opposite gap: a row in expected whose view is no longer offered in the menu.
  EXPECT_EQ(switched, static_cast<int>(std::size(expected)));
}

TEST_F(SchedulePageTest, FillingPlacesTextsColoursAndUnavailablePeriods) {
  // Percent signs and braces in the topic must come out unchanged. The item lines use %...%
  // placeholders, so text from a booking could otherwise be taken for part of a template.
  const auto plain = book("Room 1", "09:00", "09:30", "amy", "Budget 50% or {60%}", "line one\nline two");
  // A topic that looks like a placeholder must not be replaced a second time. The booking lasts an
  // hour, which is two rows, so its notes keep their line break and appear as two lines.
  const auto longer = book("Room 1", "10:00", "11:00", "amy", "%Topic%", "a\nb");
  // The editor's "no colour": drawn with the default booking colour, never as a literal.
  db_->execute("UPDATE Bookings SET Color=536870911 WHERE ID=?", {static_cast<long long>(plain)});
  db_->execute("INSERT INTO ResourcesUnavailable (Resource,DateFrom,DateTo,TimeFrom,TimeTo) VALUES "
               "('Room 1','2024-03-04','2024-03-04','12:00','13:00')");
  config().DefaultBookingColor = 0xFF0000;  // blue
  config().UnavailableColor = 0x808080;
  open();
  // Two bookings and the unavailable period, which is drawn as an item of its own.
  ASSERT_EQ(planner().itemCount(), 3);
  const web::PlannerItem& first = planner().item(itemOf(plain));
  EXPECT_EQ(first.caption, "Budget 50% or {60%}");
  // One row: the body's line breaks become blanks.
  EXPECT_EQ(first.text, std::vector<std::string>{"line one line two"});
  EXPECT_EQ(first.color, 0xFF0000);
  // White lettering, so that the text can be read on the dark blue.
  EXPECT_EQ(first.fontColor, 0xFFFFFF);
  const web::PlannerItem& second = planner().item(itemOf(longer));
  EXPECT_EQ(second.caption, "%Topic%");
  EXPECT_EQ(second.text, (std::vector<std::string>{"a", "b"}));
  // Unavailable periods belong to no booking and carry the tag -1. That is also what itemOf
  // returns when it finds nothing, so the count of items above is checked first.
  const web::PlannerItem& unavailable = planner().item(itemOf(-1));
  EXPECT_EQ(unavailable.caption, "Unavailable");
  EXPECT_EQ(unavailable.color, 0x808080);
}

TEST_F(SchedulePageTest, MonthViewsDrawEachOccurrenceInTheRowOfItsDate) {
  const auto seventeenth = book("Room 1", "09:00", "10:00", "amy", "Board", "", "2024-03-17");
  const auto fifth = book("Room 2", "14:00", "15:00", "amy", "Other room", "", "2024-03-05");
  const auto weekly = testing_support::insertBooking(
      *db_, {.resource = "Room 1", .freq = "w1", .start = "2024-03-04 11:00:00", .end = "2024-03-04 12:00:00",
             .endDate = "2024-12-31", .topic = "Weekly", .login = "amy", .status = "P", .color = 0});
  // Rows count the days from the 1st: the 17th is row 16.
  const auto rowsOf = [this](std::int64_t id) {
    // Collects the rows of all items of one booking, because the weekly one has several in a
    // month.
    std::vector<int> rows;
    for (int index = 0; index < planner().itemCount(); ++index) {
      if (planner().item(index).tag != id) continue;
      // begin is included and end is not, so an occurrence in a single row has end equal to begin
      // plus one.
      const web::PlannerCells cells = planner().cellsOfItem(index);
      EXPECT_EQ(cells.end, cells.begin + 1) << "an occurrence within one day covers one row";
      rows.push_back(cells.begin);
    }
    // Sorted so that the comparison does not depend on the order in which the page adds its items.
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  for (const char* view : {"M", "O"}) {
    open(view, "Room 1");
    EXPECT_EQ(planner().type(), web::PlannerType::kMonth) << view;
    EXPECT_EQ(rowsOf(seventeenth), std::vector<int>{16}) << view;
    // Every Monday of March 2024: the 4th, 11th, 18th and 25th.
    EXPECT_EQ(rowsOf(weekly), (std::vector<int>{3, 10, 17, 24})) << view;
    // Ties the row number to the date the user reads beside it: row 16, counted from 0, is
    // labelled 17.
    EXPECT_EQ(planner().rows().label(16, false), "17") << view;
  }
  // Only "O" shows every resource.
  EXPECT_EQ(rowsOf(fifth), std::vector<int>{4});
  // The same booking in Room 2 is gone when the month view shows Room 1 alone.
  open("M", "Room 1");
  EXPECT_TRUE(rowsOf(fifth).empty());
}

TEST_F(SchedulePageTest, MonthItemsActOnTheirOwnResourceAndDate) {
  // All of the month's items stand in one column: the item itself says which resource and
  // which day an action is about.
  const auto open1 = book("Room 1", "09:00", "10:00", "amy", "Open", "", "2024-03-05");
  const auto closed = book("Room 2", "09:00", "10:00", "amy", "Closed", "", "2024-03-12");
  const auto open2 = book("Room 1", "11:00", "12:00", "amy", "Open later", "", "2024-03-19");
  // Room 2 now asks for level "M", which amy with "U" does not have, and Room 1 stays open to her.
  db_->execute("UPDATE Resources SET Security='M' WHERE Resource='Room 2'");
  config().RestrictResourceViewing = true;
  // The page opens with Room 1 chosen, so the refusal below can only come from the resource of the
  // item itself.
  open("O");
  EXPECT_EQ(menuOnSelected(itemOf(closed), "mnuViewBooking").alerts,
            std::vector<std::string>{"You do not have permission to view this resource."});
  // Two bookings on different days, so an action that took its date from the column or from the
  // first item would get at least one of them wrong.
  for (const auto& [id, day] : {std::pair{open1, 5}, std::pair{open2, 19}}) {
    open("O");
    const auto viewed = menuOnSelected(itemOf(id), "mnuViewBooking");
    // The streamed message is evaluated only when the check fails, and then the list has an entry,
    // so front() is not called on an empty list.
    EXPECT_TRUE(viewed.alerts.empty()) << viewed.alerts.front();
    open("O");
    menuOnSelected(itemOf(id), "mnuEditBooking");
    // The session stood on the 4th or on the previous item's day and has to move to the day of the
    // chosen item, the 5th and then the 19th.
    EXPECT_EQ(user().SessionDate, util::Date::fromYmd(2024, 3, day));
  }
}

TEST_F(SchedulePageTest, IntervalsThatDoNotDivideTheHourListBothEndsAndKeepTrueTimes) {
  // 45 minutes do not divide the hour, so the grid works from a list of times instead of evenly
  // spaced rows.
  config().Interval = 45;
  config().EndTime = util::Time::fromHms(18, 0);
  const auto booking = book("Room 1", "09:00", "09:45");
  open();
  ASSERT_EQ(planner().type(), web::PlannerType::kTimeList);
  // 8:00, 8:45, ... 17:45 and the day's end, 18:00.
  const auto& times = planner().rows().timeList;
  // 8:00 plus 13 steps of 45 minutes is 17:45, which makes 14 rows, and the day's end is the
  // fifteenth entry.
  ASSERT_EQ(times.size(), 15u);
  EXPECT_EQ(times.back().time(), util::Time::fromHms(18, 0));
  EXPECT_EQ(planner().rows().label(14, false), "06:00 PM");
  // In the rows of 8:45 and 9:30, from a third into the first to a third into the second.
  const int index = itemOf(booking);
  // Column 0, rows 1 and 2, with the end not included. Whole cells alone would make the booking
  // look like 8:45 to 10:15, so its exact position is checked as well.
  EXPECT_EQ(planner().cellsOfItem(index), (web::PlannerCells{0, 1, 3}));
  // 9:00 is 15 of the 45 minutes after 8:45, one third into row 1, and 9:45 is likewise one third
  // into row 2. A third has no exact binary value, hence the small tolerance.
  EXPECT_NEAR(planner().spanOfItem(index).begin, 1 + 1.0 / 3, 1e-9);
  EXPECT_NEAR(planner().spanOfItem(index).end, 2 + 1.0 / 3, 1e-9);
}

TEST_F(SchedulePageTest, WeekColumnsNavigationAndRefresh) {
  const auto thursday = book("Room 1", "09:00", "10:00", "amy", "Thu", "", "2024-03-07");
  open("W");
  ASSERT_GE(itemOf(thursday), 0);
  // Columns count from Sunday as 0, so Thursday is column 4.
  EXPECT_EQ(planner().item(itemOf(thursday)).column, 4);

  driver_.fire("btnNextDate");
  // In the week view the button moves on by a whole week, from the 4th to the 11th. Thursday the
  // 7th therefore drops out of the grid.
  EXPECT_EQ(user().SessionDate, util::Date::fromYmd(2024, 3, 11));
  EXPECT_EQ(driver_.control<web::Edit>("DateEdit1").text(), "3/11/2024");
  EXPECT_EQ(itemOf(thursday), -1);

  // A bad date is refused and changes nothing.
  driver_.set("DateEdit1", "2/31/2024");
  auto refused = driver_.fire("btnRefresh");
  EXPECT_EQ(refused.alerts, std::vector<std::string>{"'2/31/2024' is not a valid date"});
  EXPECT_EQ(user().SessionDate, util::Date::fromYmd(2024, 3, 11));

  // 2024 is a leap year, so 29 February is a real date, while the 31st was refused.
  driver_.set("DateEdit1", "2/29/2024");
  // Index 1 is Room 2. One refresh has to take over the date and the resource together.
  driver_.set("cboResource", 1);
  EXPECT_TRUE(driver_.fire("btnRefresh").pageSent);
  EXPECT_EQ(user().SessionDate, util::Date::fromYmd(2024, 2, 29));
  EXPECT_EQ(config().LastRoom, "Room 2");
}

TEST_F(SchedulePageTest, RightsAreCheckedOnTheServer) {
  open();
  EXPECT_EQ(clickMenu("mnuDataManager").alerts, std::vector<std::string>{"You lack security rights to manage data."});
  EXPECT_EQ(clickMenu("mnuManageTopics").alerts, std::vector<std::string>{"You lack security rights to manage data."});
  EXPECT_EQ(clickMenu("mnuOptions").alerts, std::vector<std::string>{"You lack security rights to view this."});

  const auto about = clickMenu("mnuAbout");
  EXPECT_EQ(about.alerts, std::vector<std::string>{"Quorval Web\n\nBuild " + util::BuildNumber()});
  EXPECT_EQ(clickMenu("mnuHelpIndex").openedUrls, std::vector<std::string>{"/Files/index.html"});
  EXPECT_EQ(driver_.fire("IWImageFile1").openedUrls, std::vector<std::string>{"/Files/schedule.html"});

  // The page is not opened again: the next click has to be judged by the new level, not by the one
  // the page was built with.
  logIn("sue", "S");
  EXPECT_EQ(clickMenu("mnuOptions").alerts, std::vector<std::string>{"You lack security rights to view this."});
  EXPECT_EQ(clickMenu("mnuManageTopics").alerts, std::vector<std::string>{"You lack security rights to manage data."});
  // This setting opens the data pages to a superuser but not the options, so both are tried again.
  config().SuperuserDataAccess = true;
  EXPECT_EQ(clickMenu("mnuOptions").alerts, std::vector<std::string>{"You lack security rights to view this."});
  EXPECT_TRUE(clickMenu("mnuManageTopics").pageSent);
  // The cast gives null when another page has taken the place of the schedule.
  EXPECT_EQ(dynamic_cast<TfrmMain*>(&driver_.page()), nullptr);

  logIn("Administrator", "A");
  open();
  EXPECT_TRUE(clickMenu("mnuOptions").pageSent);
  EXPECT_EQ(driver_.page().title(), "Quorval Configuration");
  // The options page has replaced the schedule, so the schedule is needed again for its menu. The
  // same goes for the calls to open that follow.
  open();
  EXPECT_TRUE(clickMenu("mnuDataManager").pageSent);
  EXPECT_NE(dynamic_cast<TfrmTables*>(&driver_.page()), nullptr);
  open("N", "Room 2");
  EXPECT_TRUE(clickMenu("mnuReports").pageSent);
  ASSERT_NE(dynamic_cast<TfrmReports*>(&driver_.page()), nullptr);
  // The reports page starts with the room last used on the schedule.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboRoom").text(), "Room 2");

  open();
  EXPECT_EQ(clickMenu("mnuExit").closingText, "Goodbye!");
}

TEST_F(SchedulePageTest, ActionsNeedASelectionAndTheLevelRules) {
  const auto mine = book("Room 1", "09:00", "10:00");
  open();
  // Nothing has been selected since the page opened, so each of the four actions must stop before
  // it looks at rights or bookings.
  for (const char* item : {"mnuEditBooking", "mnuViewBooking", "mnuCopyBooking", "mnuDeleteBooking"})
    EXPECT_EQ(clickMenu(item).alerts, std::vector<std::string>{"An item must be selected first."}) << item;

  config().AllowUserEdits = false;
  config().AllowUserDeletes = false;
  EXPECT_EQ(menuOnSelected(itemOf(mine), "mnuEditBooking").alerts,
            std::vector<std::string>{"You do not have permission to edit bookings."});
  EXPECT_EQ(menuOnSelected(itemOf(mine), "mnuDeleteBooking").alerts,
            std::vector<std::string>{"You do not have permission to delete bookings."});
  // The grid's delete is refused the same way and the item stays.
  auto refused = driver_.fire("Planner1", "itemdelete", {{"item", itemOf(mine)}});
  // Deleting on the grid is a separate event from the menu entry, so it needs its own check of the
  // same right.
  EXPECT_EQ(refused.alerts, std::vector<std::string>{"You do not have permission to delete bookings."});
  EXPECT_TRUE(planner().itemShown(itemOf(mine)));
  EXPECT_TRUE(exists(mine));

  // A move applies the owner rule only: a "U" user may still drag his own booking.
  auto moved = driver_.fire("Planner1", "itemmove", {{"item", itemOf(mine)}, {"column", 0}, {"begin", 6}, {"end", 8}});
  EXPECT_TRUE(moved.alerts.empty()) << moved.alerts.front();
  // Row 6 is 8:00 plus 6 times 30 minutes, 11:00, and row 8 is 12:00, so the drop position becomes
  // the stored time.
  EXPECT_EQ(stored(mine, "StartTime").substr(11, 5), "11:00");
  EXPECT_EQ(stored(mine, "EndTime").substr(11, 5), "12:00");
}

TEST_F(SchedulePageTest, OwnerRulesForOtherUsersBookings) {
  const auto amys = book("Room 1", "09:00", "10:00", "amy");
  logIn("max", "M");
  open();
  auto move = driver_.fire("Planner1", "itemmove", {{"item", itemOf(amys)}, {"column", 0}, {"begin", 6}, {"end", 8}});
  EXPECT_EQ(move.alerts, std::vector<std::string>{"Only the booker of a resource may edit that booking."});
  // After the refusal the item has to stand at 9:00 to 10:00 again, rows 2 to 4, or the grid would
  // show a move that was never stored.
  EXPECT_EQ(planner().cellsOfItem(itemOf(amys)), (web::PlannerCells{0, 2, 4}));
  auto remove = driver_.fire("Planner1", "itemdelete", {{"item", itemOf(amys)}});
  EXPECT_EQ(remove.alerts, std::vector<std::string>{"Only the resource booker may delete that booking."});
  EXPECT_TRUE(exists(amys));

  logIn("sue", "S");
  // Once this is allowed, a superuser may delete amy's booking, which "M" was refused just before.
  config().AllowSuperuserEdits = true;
  EXPECT_TRUE(driver_.fire("Planner1", "itemdelete", {{"item", itemOf(amys)}}).alerts.empty());
  EXPECT_FALSE(exists(amys));
}

TEST_F(SchedulePageTest, RefusedMoveGoesBackAndResourceViewsChangeTheResource) {
  const auto first = book("Room 1", "09:00", "10:00");
  const auto other = book("Room 2", "09:00", "10:00");
  open("R");
  // The index is taken once and used for both moves, because a refused move must leave the item in
  // its place in the list.
  const int index = itemOf(first);
  ASSERT_EQ(planner().item(index).column, 0);
  // Onto Room 2 at the same time: the conflict is shown and the item returns.
  auto refused = driver_.fire("Planner1", "itemmove", {{"item", index}, {"column", 1}, {"begin", 2}, {"end", 4}});
  ASSERT_EQ(refused.alerts.size(), 1u);
  EXPECT_NE(refused.alerts[0].find("conflict"), std::string::npos) << refused.alerts[0];
  EXPECT_EQ(planner().cellsOfItem(index), (web::PlannerCells{0, 2, 4}));
  EXPECT_EQ(stored(first, "Resource"), "Room 1");
  // Later on Room 2 is free.
  auto moved = driver_.fire("Planner1", "itemmove", {{"item", index}, {"column", 1}, {"begin", 4}, {"end", 6}});
  EXPECT_TRUE(moved.alerts.empty());
  // The drop at rows 4 to 6 is 10:00 to 11:00, and the other booking ends at 10:00. Bookings that
  // only touch do not conflict, and the new column has changed the resource.
  EXPECT_EQ(stored(first, "Resource"), "Room 2");
  EXPECT_TRUE(exists(other));
}

TEST_F(SchedulePageTest, AddFlowRefusals) {
  db_->execute("UPDATE Resources SET Security='A' WHERE Resource='Room 2'");
  open("N", "Room 2");
  EXPECT_EQ(driver_.fire("btnAdd").alerts, std::vector<std::string>{"You do not have permission to book the resource:Room 2."});
  // Index 2 is the last entry, which names no single room.
  driver_.set("cboResource", 2);  // "Find available"
  config().LastRoom = "Find available";
  open("N", "Find available");
  auto nothing = driver_.fire("btnAdd");
  EXPECT_TRUE(nothing.alerts.empty());
  // The click passes without a message, but no booking is started either, so the action stays "N".
  EXPECT_EQ(config().BookingAction, "N");

  // Three months from 4 March is 4 June. That day itself can still be booked, while 5 June is
  // refused.
  config().AllowBookingXMonthsInAdvance = 3;
  user().SessionDate = util::Date::fromYmd(2024, 6, 5);
  open("N", "Room 1");
  EXPECT_EQ(driver_.fire("btnAdd").alerts, std::vector<std::string>{"You cannot book that far in advance."});
  user().SessionDate = util::Date::fromYmd(2024, 6, 4);
  open("N", "Room 1");
  // This rules out just the message about the limit. The action checked on the next line shows
  // that adding has begun.
  EXPECT_NE(driver_.fire("btnAdd").alerts, std::vector<std::string>{"You cannot book that far in advance."});
  EXPECT_EQ(config().BookingAction, "A");
  // A limit past the calendar's end refuses nothing.
  config().AllowBookingXMonthsInAdvance = 2'000'000'000;
  user().SessionDate = util::Date::fromYmd(2024, 6, 5);
  open("N", "Room 1");
  EXPECT_EQ(driver_.fire("btnAdd").alerts, std::vector<std::string>{});
  EXPECT_EQ(config().BookingAction, "A");
}

TEST_F(SchedulePageTest, ActionsHandOverToTheEditorAndTheRecurringChoice) {
  // Book for Whole Day: the editor with the scheduler day's first and last time.
  open("N", "Room 2");
  EXPECT_TRUE(clickMenu("mnuWholeDay").pageSent);
  ASSERT_NE(dynamic_cast<TfrmAddBooking*>(&driver_.page()), nullptr);
  EXPECT_EQ(config().BookingAction, "A");
  // The whole day comes from the configured start and end times, 8:00 and 18:00, shown as the
  // editor writes them.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").text(), "8:00 AM");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTo").text(), "6:00 PM");

  // Edit in the week view on Thursday's item: the editor opens on that Thursday.
  const auto thursday = book("Room 1", "09:00", "10:00", "amy", "Thu", "", "2024-03-07");
  open("W", "Room 1");
  menuOnSelected(itemOf(thursday), "mnuEditBooking");
  ASSERT_NE(dynamic_cast<TfrmAddBooking*>(&driver_.page()), nullptr);
  // The session stood on Monday the 4th, so the date has to come from the selected item's column.
  EXPECT_EQ(user().SessionDate, util::Date::fromYmd(2024, 3, 7));
  EXPECT_EQ(user().Schedule->EditID, thursday);

  // Dragging a recurring booking asks first, worded for an edit; the item goes back.
  const auto weekly = testing_support::insertBooking(
      *db_, {.resource = "Room 1", .freq = "w1", .start = "2024-03-04 14:00:00", .end = "2024-03-04 15:00:00",
             .endDate = "2024-12-31", .topic = "Weekly", .login = "amy", .status = "P", .color = 0});
  // The edit above left the session on Thursday the 7th. The weekly booking falls on Mondays and
  // would not be in the day view without this step back.
  user().SessionDate = util::Date::fromYmd(2024, 3, 4);
  open("N", "Room 1");
  ASSERT_GE(itemOf(weekly), 0);
  // Rows 16 to 18 stand for 16:00 to 17:00, so the drag would change the stored 14:00 if it were
  // applied before the question is answered.
  auto drag = driver_.fire("Planner1", "itemmove", {{"item", itemOf(weekly)}, {"column", 0}, {"begin", 16}, {"end", 18}});
  EXPECT_TRUE(drag.pageSent);
  ASSERT_NE(dynamic_cast<TfrmRecur*>(&driver_.page()), nullptr);
  EXPECT_EQ(driver_.page().title(), "Edit Recurring Event");
  EXPECT_EQ(stored(weekly, "StartTime").substr(11, 5), "14:00");
}

TEST_F(SchedulePageTest, ItemsOfferDragAndDeleteOnlyWhereTheHandlersWouldAllowThem) {
  const std::int64_t own = book("Room 1", "09:00:00", "10:00:00", "amy");
  const std::int64_t others = book("Room 1", "11:00:00", "12:00:00", "max");
  // One user with the two settings, followed by the handles expected on amy's booking and on
  // max's. The second row shows that the delete setting takes away the delete handle from a "U"
  // user but not the drag, and the last that an administrator has both handles whatever the
  // settings.
  struct Case {
    const char* login;
    const char* level;
    bool superuserEdits, userDeletes;
    bool ownMovable, ownDeletable, othersMovable, othersDeletable;
  } const cases[] = {
      {"amy", "U", false, true, true, true, false, false},
      {"amy", "U", false, false, true, false, false, false},
      {"sue", "S", false, true, false, false, false, false},  // neither booking is sue's
      {"sue", "S", true, true, true, true, true, true},
      {"ann", "A", false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.login);
    logIn(c.login, c.level);
    config().AllowSuperuserEdits = c.superuserEdits;
    config().AllowUserDeletes = c.userDeletes;
    // The page is built again for each case because the handles are given to the items while the
    // grid is filled.
    open();
    const web::PlannerItem mine = planner().item(itemOf(own));
    const web::PlannerItem theirs = planner().item(itemOf(others));
    EXPECT_EQ(std::pair(mine.showsDrag, mine.showsDelete), std::pair(c.ownMovable, c.ownDeletable));
    EXPECT_EQ(std::pair(theirs.showsDrag, theirs.showsDelete), std::pair(c.othersMovable, c.othersDeletable));
  }
}

TEST_F(SchedulePageTest, HistoryOpensPagesThroughTheMenusRules) {
  // The fixture has already set amy as the user, but the session is not marked as signed in, and
  // it is this mark that history events depend on.
  open();
  // Before a login nothing opens.
  EXPECT_FALSE(driver_.fire("", "history", {{"place", "reports"}}).pageSent);
  driver_.session().markSignedIn("amy");
  EXPECT_TRUE(driver_.fire("", "history", {{"place", "reports"}}).pageSent);
  EXPECT_EQ(driver_.page().place(), "reports");
  // Pages that amy cannot reach from the menu must not open through the browser's history either.
  // The refusal is an alert, and no page is sent.
  for (const char* refused : {"options", "data", "resources", "security"}) {
    const EventResult result = driver_.fire("", "history", {{"place", refused}});
    EXPECT_FALSE(result.pageSent) << refused;
    ASSERT_EQ(result.alerts.size(), 1u) << refused;
    // Searching backwards from position 0 can match only at the very beginning, so this tests how
    // the message starts and accepts either ending.
    EXPECT_EQ(result.alerts[0].rfind("You lack security rights", 0), 0u) << refused;
  }
  // A closed editor is not opened again: the schedule takes its place.
  EXPECT_TRUE(driver_.fire("", "history", {{"place", "editor"}}).pageSent);
  EXPECT_EQ(driver_.page().place(), "schedule");
  // An unknown place is ignored, without a change of page.
  EXPECT_FALSE(driver_.fire("", "history", {{"place", "nowhere"}}).pageSent);

  // With the administrator level, a place that was refused above now opens, so the outcome follows
  // the current rights.
  logIn("ann", "A");
  EXPECT_TRUE(driver_.fire("", "history", {{"place", "resources"}}).pageSent);
  EXPECT_EQ(driver_.page().place(), "resources");
}

}  // namespace
}  // namespace pages
