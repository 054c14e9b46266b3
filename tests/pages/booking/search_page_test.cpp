// The search page: its fields as the schedule hands them over, and Find, which leaves the
// matches in the search results and goes back to the schedule.
#include <gtest/gtest.h>

#include "booking_fixture.h"
#include "pages/booking/search_page.h"
#include "pages/schedule/main_page.h"

namespace pages::testing {
namespace {

// Opens the search page as the schedule would, runs Find, and checks the alerts, the page then
// showing and the rows left in the session's qrySearch. Bookings are stored through the fixture
// before Find is fired, since the query reads what is in the database then. A successful search,
// even one without matches, goes back to TfrmMain; refused input stays on TfrmSearch. The starting
// period is 4 March to 3 April 2024 unless a test sets the date fields.
class SearchPageTest : public BookingPageTest {
 protected:
  TfrmSearch& openSearch(const std::string& resource = "Room 1") {
    return driver_.show<TfrmSearch>(std::vector<std::string>{"Room 1", "Room 2", "Find available"}, resource,
                                    dateText(day(2024, 3, 4)));
  }
  // The (ID, resource, date) rows of the open search results, from the first.
  std::vector<std::string> results() {
    // This is the session's own query, not a copy, so reading moves its cursor: it is rewound
    // first and stands past the last row afterwards. Repeated calls therefore give the same rows.
    db::Query& query = user().qrySearch;
    std::vector<std::string> rows;
    // A search that never ran gives the same empty list as one without matches; tests that need
    // the difference check active() themselves.
    if (!query.active()) return rows;
    for (query.first(); !query.eof(); query.next()) {
      rows.push_back(std::to_string(query.field("ID").asInteger()) + " " + query.field("Resource").asText() + " " +
                     query.field("MeetingDate").asDate().iso());
    }
    return rows;
  }
};

TEST_F(SearchPageTest, FieldsComeFromTheSchedule) {
  openSearch("Room 2");
  const auto& rooms = driver_.control<web::ComboBox>("cboRoom");
  // The schedule's last entry, "Find available", appears here as "Any Resource", still at index 2.
  EXPECT_EQ(rooms.items(), (std::vector<std::string>{"Room 1", "Room 2", "Any Resource"}));
  EXPECT_EQ(rooms.text(), "Room 2");
  EXPECT_EQ(driver_.control<web::DateField>("dteFrom").text(), dateText(day(2024, 3, 4)));
  // The period ends 30 days after the date handed over: 27 days to 31 March, then 3 more.
  EXPECT_EQ(driver_.control<web::DateField>("dteTo").text(), dateText(day(2024, 4, 3)));
  EXPECT_FALSE(driver_.control<web::Button>("btnFindNext").visible());
  EXPECT_EQ(driver_.fire("bnHelp").openedUrls, std::vector<std::string>{"/Files/find.html"});
}

TEST_F(SearchPageTest, NotesAreFoundWhateverTheirCase) {
  // A daily booking from 5 to 7 March counts once for each day, so this one record gives three of
  // the four expected rows.
  const auto daily = storeBooking("Room 1", "2024-03-05 10:00", "2024-03-05 11:00", "d1", "2024-03-07");
  const auto other = storeBooking("Room 2", "2024-03-06 10:00", "2024-03-06 11:00", "s", "2024-03-06");
  storeBooking("Room 1", "2024-03-06 12:00", "2024-03-06 13:00", "s", "2024-03-06");
  // storeBooking takes no notes, so they are written afterwards. The third booking gets none and
  // must not be found.
  database()->execute("UPDATE Bookings SET Notes='Big ROOM needed' WHERE ID=?", {daily});
  database()->execute("UPDATE Bookings SET Notes='any room' WHERE ID=?", {other});
  openSearch();
  // Index 2 is "Any Resource"; the default, Room 1, would hide the match in Room 2.
  driver_.set("cboRoom", 2);
  driver_.set("edtNotes", "room");
  driver_.fire("btnFind");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_TRUE(user().SearchForward);
  auto found = results();
  // Sorting makes the check independent of the order of the query. The rows compare as text
  // beginning with the ID, so the daily booking, stored first, is expected ahead of the other.
  std::sort(found.begin(), found.end());
  const std::string d = std::to_string(daily);
  EXPECT_EQ(found, (std::vector<std::string>{d + " Room 1 2024-03-05", d + " Room 1 2024-03-06",
                                             d + " Room 1 2024-03-07", std::to_string(other) + " Room 2 2024-03-06"}));
}

TEST_F(SearchPageTest, OneResourceAndTheContact) {
  storeBooking("Room 1", "2024-03-05 10:00", "2024-03-05 11:00", "s", "2024-03-05");
  storeBooking("Room 2", "2024-03-05 10:00", "2024-03-05 11:00", "s", "2024-03-05");
  openSearch("Room 2");
  // Both bookings have the contact "Ann Lee", so part of the name in lower case matches either,
  // and only the chosen resource narrows the result to one.
  driver_.set("edtContact", "ann");
  driver_.fire("btnFind");
  // ASSERT ends the test here on a wrong count, because the next line indexes the first row.
  ASSERT_EQ(results().size(), 1u);
  EXPECT_TRUE(results()[0].ends_with("Room 2 2024-03-05"));
}

TEST_F(SearchPageTest, NothingFoundIsSaidOnTheSchedule) {
  storeBooking("Room 1", "2024-03-05 10:00", "2024-03-05 11:00", "s", "2024-03-05");
  openSearch();
  // Every booking from storeBooking has the topic "Board", so this text matches none.
  driver_.set("edtTopic", "no such topic");
  const auto result = driver_.fire("btnFind");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(result.alerts, std::vector<std::string>{"No bookings matching criteria were found."});
}

TEST_F(SearchPageTest, APeriodLongerThanAYearIsRefused) {
  storeBooking("Room 1", "2025-03-04 10:00", "2025-03-04 11:00", "s", "2025-03-04");
  openSearch();
  driver_.set("dteTo", dateText(day(2025, 3, 5)));  // 367 days from 4 March 2024
  EXPECT_EQ(driver_.fire("btnFind").alerts,
            std::vector<std::string>{"A search covers at most 366 days; choose a shorter period."});
  EXPECT_TRUE(showing<TfrmSearch>());
  // The refusal comes before the query is opened, so no results are left behind.
  EXPECT_FALSE(user().qrySearch.active());
  // Both end days count: 5 March 2024 to 5 March 2025 is exactly 366 days, the longest period
  // accepted, and the booking of 4 March 2025 lies inside it.
  driver_.set("dteFrom", dateText(day(2024, 3, 5)));
  EXPECT_TRUE(driver_.fire("btnFind").alerts.empty());
  EXPECT_EQ(results().size(), 1u);
}

// The matches kept are the earliest; the schedule then shows the first of them.
TEST_F(SearchPageTest, ManyMatchesAreCutWithAMessage) {
  // Four daily bookings over the 303 days from 4 March to 31 December make 1212 matches, 212 more
  // than are kept.
  for (const char* hour : {"10", "12", "14", "16"}) {
    storeBooking("Room 1", std::string("2024-03-04 ") + hour + ":00", std::string("2024-03-04 ") + hour + ":30", "d",
                 "2024-12-31");
  }
  openSearch();
  // The starting period would give only 31 days of four, or 124 matches, and never reach the
  // limit.
  driver_.set("dteTo", dateText(day(2024, 12, 31)));
  const auto result = driver_.fire("btnFind");
  EXPECT_EQ(result.alerts, std::vector<std::string>{"Only the first 1000 bookings are shown; narrow the search."});
  EXPECT_TRUE(showing<TfrmMain>());
  const auto found = results();
  ASSERT_EQ(found.size(), 1000u);
  // Four a day from 4 March: the 1000th match falls on the 250th day, 8 November.
  EXPECT_TRUE(found.front().ends_with("2024-03-04")) << found.front();
  // 249 full days hold 996 matches, so numbers 997 to 1000 fall on the next day. This holds only
  // if the cut keeps matches in date order across the four bookings, not one booking after
  // another.
  EXPECT_TRUE(found.back().ends_with("2024-11-08")) << found.back();
}

TEST_F(SearchPageTest, UnreadableDateStaysOnThePage) {
  openSearch();
  // April has 30 days, so the text has the form of a date but names none; the alert quotes it as
  // typed.
  driver_.set("dteTo", "4/31/2024");
  EXPECT_EQ(driver_.fire("btnFind").alerts, std::vector<std::string>{"'4/31/2024' is not a valid date"});
  EXPECT_TRUE(showing<TfrmSearch>());
  // Cancel still leads back to the schedule while the unreadable date is in the field.
  driver_.fire("bitbtnCancel");
  EXPECT_TRUE(showing<TfrmMain>());
}

}  // namespace
}  // namespace pages::testing
