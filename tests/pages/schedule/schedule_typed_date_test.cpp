// The schedule page's date field and what starts from the schedule's state: a typed date
// used by Enter, navigation and add; the resource a search moved to; the date a save shows.
#include <gtest/gtest.h>

#include <functional>

#include "../booking/booking_fixture.h"
#include "pages/booking/search_page.h"
#include "pages/schedule/main_page.h"

namespace pages::testing {
namespace {

using web::testing::EventResult;

// The session's fixed clock says Monday 4 March 2024.
class ScheduleTypedDateTest : public BookingPageTest {
 public:
  // Puts the session in a known state before showing the page: one room, the "N" view and 4 March.
  // The looping tests call it again for each case, so a date or page left by one case does not
  // reach the next.
  TfrmMain& openSchedule(const std::string& room = "Room 1") {
    user().Config.GridState = "N";
    user().Config.LastRoom = room;
    user().SessionDate = day(2024, 3, 4);
    return driver_.show<TfrmMain>();
  }
  EventResult clickMenu(const std::string& item) { return driver_.fire("MainMenu1", "click", {{"item", item}}); }
  // The date the page now shows: the schedule's date field, or the editor's.
  std::string shownDate() {
    return showing<TfrmAddBooking>() ? driver_.control<web::DateField>("DateEdit1").text()
                                     : driver_.control<web::Edit>("DateEdit1").text();
  }
};

// One way of leaving the typed date: the action to fire, whether it ends in the booking editor,
// and the date then on view.
struct TypedDateCase {
  std::string name;
  std::function<EventResult(ScheduleTypedDateTest&)> act;
  bool opensEditor;
  util::Date shown;  // for the typed 20 March 2024
};

TEST_F(ScheduleTypedDateTest, TypedDateIsWhereEnterNavigationAndAddStart) {
  // In the "N" view a step is one day, so from the typed 20 March Next gives 21 and Previous 19.
  // Had a step started from the session's 4 March instead, it would give 5 or 3.
  const TypedDateCase cases[] = {
      {"Enter in the field", [](auto& t) { return t.driver_.fire("DateEdit1", "enter"); }, false, day(2024, 3, 20)},
      {"Next button", [](auto& t) { return t.driver_.fire("btnNextDate"); }, false, day(2024, 3, 21)},
      {"Previous button", [](auto& t) { return t.driver_.fire("btnPrevDate"); }, false, day(2024, 3, 19)},
      {"Next Date menu", [](auto& t) { return t.clickMenu("mnuNextDate"); }, false, day(2024, 3, 21)},
      {"Previous Date menu", [](auto& t) { return t.clickMenu("mnuPrevDate"); }, false, day(2024, 3, 19)},
      {"Add button", [](auto& t) { return t.driver_.fire("btnAdd"); }, true, day(2024, 3, 20)},
      {"Add Booking menu", [](auto& t) { return t.clickMenu("mnuAddBooking"); }, true, day(2024, 3, 20)},
      {"Book for Whole Day", [](auto& t) { return t.clickMenu("mnuWholeDay"); }, true, day(2024, 3, 20)},
  };
  for (const TypedDateCase& c : cases) {
    SCOPED_TRACE(c.name);
    openSchedule();
    driver_.set("DateEdit1", "3/20/2024");
    const EventResult result = c.act(*this);
    EXPECT_EQ(result.alerts, std::vector<std::string>{});
    EXPECT_EQ(showing<TfrmAddBooking>(), c.opensEditor);
    EXPECT_EQ(shownDate(), dateText(c.shown));
    // The typed date must also reach the session, not just the field: adding leaves 20 March
    // there, while navigation leaves the date it stepped to.
    EXPECT_EQ(user().SessionDate, c.opensEditor ? day(2024, 3, 20) : c.shown);
  }
}

TEST_F(ScheduleTypedDateTest, UnreadableTypedDateIsRefusedAndChangesNothing) {
  const std::pair<const char*, std::function<EventResult(ScheduleTypedDateTest&)>> cases[] = {
      {"Enter in the field", [](auto& t) { return t.driver_.fire("DateEdit1", "enter"); }},
      {"Next button", [](auto& t) { return t.driver_.fire("btnNextDate"); }},
      {"Previous Date menu", [](auto& t) { return t.clickMenu("mnuPrevDate"); }},
      {"Add button", [](auto& t) { return t.driver_.fire("btnAdd"); }},
      {"Book for Whole Day", [](auto& t) { return t.clickMenu("mnuWholeDay"); }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    // Kept so that the address check below can tell that this same page object is still current,
    // not a new schedule page.
    web::Page& schedule = openSchedule();
    // March has 31 days, so this has the shape of a date but names none.
    driver_.set("DateEdit1", "3/32/2024");
    EXPECT_EQ(act(*this).alerts, std::vector<std::string>{"'3/32/2024' is not a valid date"});
    EXPECT_EQ(&driver_.page(), &schedule);
    EXPECT_EQ(user().SessionDate, day(2024, 3, 4));
    EXPECT_EQ(user().Config.BookingAction, "N");
  }
}

TEST_F(ScheduleTypedDateTest, CellsChosenInTheGridKeepTheGridsDate) {
  openSchedule();
  driver_.set("DateEdit1", "3/20/2024");
  // The typed date has not been entered, so the grid still stands at 4 March, and cells picked in
  // it belong to that day rather than to 20 March.
  driver_.fire("Planner1", "itemcreate", {{"column", 0}, {"begin", 6}, {"end", 8}});
  ASSERT_TRUE(showing<TfrmAddBooking>());
  EXPECT_EQ(shownDate(), dateText(day(2024, 3, 4)));
}

TEST_F(ScheduleTypedDateTest, ResourceFoundByFindNextStaysAfterAddAndCancel) {
  // The booking differs from the opening state in both room and day (Room 2 on 5 March against
  // Room 1 on 4 March), so finding it has to move both.
  storeBooking("Room 2", "2024-03-05 10:00", "2024-03-05 11:00", "s", "2024-03-05");
  openSchedule("Room 1");
  driver_.fire("btnFind");
  ASSERT_TRUE(showing<TfrmSearch>());
  // The combo box is set by position, so the entry's index is looked up from its text.
  driver_.set("cboRoom", driver_.control<web::ComboBox>("cboRoom").indexOf("Any Resource"));
  driver_.fire("btnFind");
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(driver_.control<web::ComboBox>("cboResource").text(), "Room 2");
  EXPECT_EQ(user().Config.LastRoom, "Room 2");

  driver_.fire("btnAdd");
  ASSERT_TRUE(showing<TfrmAddBooking>());
  // The editor holds the resource in an Edit, whereas the schedule uses a ComboBox under the same
  // name.
  EXPECT_EQ(driver_.control<web::Edit>("cboResource").text(), "Room 2");
  driver_.fire("bitbtnCancel");
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(driver_.control<web::ComboBox>("cboResource").text(), "Room 2");
  // Cancelling returns to the day the search reached, 5 March, not to the 4 March the schedule was
  // opened on.
  EXPECT_EQ(shownDate(), dateText(day(2024, 3, 5)));
}

TEST_F(ScheduleTypedDateTest, ScheduleShowsTheDateOfTheBookingJustSaved) {
  openSchedule();
  driver_.fire("btnAdd");
  ASSERT_TRUE(showing<TfrmAddBooking>());
  // The editor was opened from 4 March; moving the booking to the 12th makes the saved date differ
  // from the one the schedule had.
  driver_.set("DateEdit1", dateText(day(2024, 3, 12)));
  EXPECT_EQ(driver_.fire("bitbtnOK").alerts, std::vector<std::string>{});
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(user().SessionDate, day(2024, 3, 12));
  EXPECT_EQ(shownDate(), dateText(day(2024, 3, 12)));
  // Exactly one row on the new date shows that the save reached the database, and did so once.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE StartDate='2024-03-12'"), 1);
}

}  // namespace
}  // namespace pages::testing
