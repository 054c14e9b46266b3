// The recurring-choice page: one occurrence or the whole series, for deletes, edits in the
// editor (saved or cancelled) and drags in the grid.
#include <gtest/gtest.h>

#include "booking_fixture.h"
#include "engine/booking_loader.h"
#include "pages/booking/recur_page.h"
#include "pages/schedule/main_page.h"

namespace pages::testing {
namespace {

// openRecur puts the session into the state the page expects and shows it, choose answers its
// question, and recurRows lists the outcome. A row in Recur marks one occurrence as cancelled; the
// booking row itself stands for the series as long as an occurrence is left.
class RecurPageTest : public BookingPageTest {
 protected:
  // A weekly series on Wednesdays 10:00 to 11:00, 6 to 27 March 2024 (four occurrences).
  std::int64_t weeklySeries() {
    return storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "w1", "2024-03-27");
  }
  // The page as the schedule page opens it: booking loaded for `action`, SessionDate on the occurrence.
  TfrmRecur& openRecur(std::int64_t id, const std::string& action, util::Date date, bool openEditor = true,
                       std::optional<PendingMove> move = std::nullopt) {
    user().Config.BookingAction = action;
    user().SessionDate = date;
    engine().EditID = id;
    // The page works with the booking as it was when the user picked it, so the stored record is
    // loaded first and kept as OldMeetRec.
    const std::optional<engine::TMeetRec> loaded = engine::LoadMeetRec(*user().DB, id);
    EXPECT_TRUE(loaded);
    // EXPECT_TRUE does not stop the test, so a failed load falls back to an empty record rather
    // than reading an empty optional.
    engine().OldMeetRec = loaded.value_or(engine::TMeetRec());
    return driver_.show<TfrmRecur>(id, openEditor, std::move(move));
  }
  // Entry 0 is this occurrence alone and entry 1 the whole series, for deletes and edits alike.
  web::testing::EventResult choose(int entry) {
    driver_.set("RadioGroup1", entry);
    return driver_.fire("bitbtnOK");
  }
  // Gives each row as "id date" with an ISO date, sorted, so that a test can compare the full list
  // and would notice an extra row.
  std::vector<std::string> recurRows() {
    auto db = database();
    auto rows = db->prepare("SELECT ID, RecurDate FROM Recur ORDER BY ID, RecurDate");
    std::vector<std::string> result;
    while (rows->step()) result.push_back(std::to_string(rows->column(0).asInteger()) + " " + rows->column(1).asDate().iso());
    return result;
  }
};

TEST_F(RecurPageTest, WordingFollowsTheActionAndNoChoiceSettlesNothing) {
  const auto id = weeklySeries();
  openRecur(id, "E", day(2024, 3, 13));
  EXPECT_EQ(driver_.page().title(), "Edit Recurring Event");
  EXPECT_EQ(driver_.control<web::RadioGroup>("RadioGroup1").items(),
            (std::vector<std::string>{"Edit this booking only.", "Edit the entire recurring event."}));
  EXPECT_EQ(driver_.control<web::Label>("lblRecur").caption(), "This booking is part of a recurring event.");

  openRecur(id, "D", day(2024, 3, 13));
  EXPECT_EQ(driver_.page().title(), "Delete Recurring Event");
  EXPECT_EQ(driver_.control<web::RadioGroup>("RadioGroup1").items(),
            (std::vector<std::string>{"Delete this booking only.", "Delete the entire recurring event."}));
  // Nothing is preselected, so OK without a choice is refused and the page stays open. A default
  // entry here would let a quick click delete something.
  EXPECT_EQ(driver_.control<web::RadioGroup>("RadioGroup1").itemIndex(), -1);
  EXPECT_EQ(driver_.fire("bitbtnOK").alerts, std::vector<std::string>{"Choose one of the two entries first."});
  EXPECT_TRUE(showing<TfrmRecur>());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 1);
  driver_.fire("bitbtnCancel");
  EXPECT_TRUE(showing<TfrmMain>());
}

TEST_F(RecurPageTest, DeleteOneOccurrenceThenTheSameOneAgain) {
  const auto id = weeklySeries();
  openRecur(id, "D", day(2024, 3, 13));
  EXPECT_TRUE(choose(0).alerts.empty());
  EXPECT_TRUE(showing<TfrmMain>());
  // Deleting one occurrence writes a Recur row for its date; the series' own booking is left in
  // place.
  EXPECT_EQ(recurRows(), std::vector<std::string>{std::to_string(id) + " 2024-03-13"});

  openRecur(id, "D", day(2024, 3, 13));
  // The second delete is refused because the date is already cancelled, and it must not add a
  // second row for the same day.
  EXPECT_EQ(choose(0).alerts, std::vector<std::string>{"This appointment no longer exists."});
  EXPECT_TRUE(showing<TfrmRecur>());
  EXPECT_EQ(recurRows().size(), 1u);
}

// This series has two occurrences, 6 and 13 March. The first delete leaves the booking with one
// cancelled date. The second leaves nothing to show, so the booking goes, along with its Recur and
// equipment rows.
TEST_F(RecurPageTest, DeletingTheLastLiveOccurrenceRemovesTheBooking) {
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "w1", "2024-03-13");
  database()->execute("INSERT INTO EquipmentBookings (BookingID, Resource) VALUES (?, 'Projector')", {id});
  openRecur(id, "D", day(2024, 3, 6));
  choose(0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 1);
  openRecur(id, "D", day(2024, 3, 13));
  choose(0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
  EXPECT_TRUE(recurRows().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings"), 0);
}

TEST_F(RecurPageTest, WeeklyWithSeveralDaysKeepsItsOtherWeekdays) {
  // Monday, Wednesday and Friday of one week: 4, 6 and 8 March.
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "w1-42", "2024-03-08");
  // The dates are cancelled out of order, and Monday the 4th lies before the stored start on the
  // 6th. The booking has to outlast both because Friday the 8th is still live; cancelling that one
  // removes it.
  for (const int dayOfMonth : {6, 4}) {
    openRecur(id, "D", day(2024, 3, dayOfMonth));
    choose(0);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 1);
  openRecur(id, "D", day(2024, 3, 8));
  choose(0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
}

TEST_F(RecurPageTest, DeleteTheWholeSeries) {
  const auto id = weeklySeries();
  // One date is cancelled beforehand, so that the test also shows the Recur rows going with the
  // series.
  database()->execute("INSERT INTO Recur (ID, RecurDate) VALUES (?, '2024-03-20')", {id});
  openRecur(id, "D", day(2024, 3, 13));
  choose(1);
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
  EXPECT_TRUE(recurRows().empty());
}

TEST_F(RecurPageTest, AnotherUsersSeriesIsNotDeletedByAPlainUser) {
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "w1", "2024-03-27", "carl");
  loginAs("bob", "U");
  // Both entries are tried because each takes its own path through the delete, and the check on
  // the booker has to stop either one before it writes anything.
  for (const int entry : {0, 1}) {
    openRecur(id, "D", day(2024, 3, 13));
    EXPECT_EQ(choose(entry).alerts, std::vector<std::string>{"Only the resource booker may delete that booking."});
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 1);
  EXPECT_TRUE(recurRows().empty());
}

TEST_F(RecurPageTest, EditThirdOccurrenceSavesItAsABookingOfItsOwn) {
  const auto id = weeklySeries();
  openRecur(id, "E", day(2024, 3, 20));
  choose(0);
  ASSERT_TRUE(showing<TfrmAddBooking>());
  // "R" marks an edit that replaces one occurrence; editing the whole series keeps "E". The editor
  // opens as for a plain single booking, on the clicked date and not on the series' start of 6
  // March.
  EXPECT_EQ(user().Config.BookingAction, "R");
  EXPECT_EQ(driver_.page().hint(), "Edit Booking");
  EXPECT_EQ(driver_.control<web::DateField>("DateEdit1").text(), dateText(day(2024, 3, 20)));
  EXPECT_EQ(driver_.control<web::RadioGroup>("rgFrequency").itemIndex(), 0);
  // Nothing is cancelled until the replacement is saved.
  EXPECT_TRUE(recurRows().empty());

  chooseTimes(14, 0, 15, 0);
  ASSERT_EQ(clickOK().alerts, std::vector<std::string>{});
  EXPECT_TRUE(showing<TfrmMain>());
  // The date is cancelled in the series when the replacement is saved. The new booking has
  // frequency "s" and ends on its own day, while the series keeps its old times and end date.
  EXPECT_EQ(recurRows(), std::vector<std::string>{std::to_string(id) + " 2024-03-20"});
  EXPECT_EQ(bookings(), (std::vector<std::string>{"Room 1 w1 2024-03-06 10:00-2024-03-06 11:00 2024-03-27 P 4",
                                                  "Room 1 s 2024-03-20 14:00-2024-03-20 15:00 2024-03-20 P 4"}));
}

// Leaving the editor must write nothing: no cancelled date in the series and no new booking.
TEST_F(RecurPageTest, CancellingTheEditorLeavesTheSeriesAsItWas) {
  const auto id = weeklySeries();
  openRecur(id, "E", day(2024, 3, 20));
  choose(0);
  ASSERT_TRUE(showing<TfrmAddBooking>());
  driver_.fire("bitbtnCancel");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_TRUE(recurRows().empty());
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 w1 2024-03-06 10:00-2024-03-06 11:00 2024-03-27 P 4"});
}

TEST_F(RecurPageTest, RefusedReplacementCancelsNothingAndCanBeSavedLater) {
  const auto id = weeklySeries();
  // Another user's booking from 14:00 to 16:00 blocks the time the replacement asks for first.
  storeBooking("Room 1", "2024-03-20 14:00", "2024-03-20 16:00", "s", "2024-03-20", "carl");
  openRecur(id, "E", day(2024, 3, 20));
  choose(0);
  chooseTimes(14, 0, 15, 0);
  const auto refused = clickOK();
  ASSERT_EQ(refused.alerts.size(), 1u);
  EXPECT_TRUE(refused.alerts[0].starts_with("Resource cannot be booked due to time conflict")) << refused.alerts[0];
  // The editor stays open after the refusal, and no date was cancelled. Had the cancellation been
  // written before the conflict was found, the occurrence would be lost with nothing in its place.
  EXPECT_TRUE(showing<TfrmAddBooking>());
  EXPECT_TRUE(recurRows().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 2);

  // The new time starts at 16:00, just when the other booking ends; bookings that merely touch do
  // not conflict. The save then brings the count to three: the series, the other user's booking
  // and the replacement.
  chooseTimes(16, 0, 17, 0);
  ASSERT_EQ(clickOK().alerts, std::vector<std::string>{});
  EXPECT_EQ(recurRows().size(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 3);
}

TEST_F(RecurPageTest, EditingTheOnlyLiveOccurrenceReplacesTheSeries) {
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "w1", "2024-03-13");
  // With 6 March cancelled, the 13th is the last live date.
  database()->execute("INSERT INTO Recur (ID, RecurDate) VALUES (?, '2024-03-06')", {id});
  openRecur(id, "E", day(2024, 3, 13));
  choose(0);
  // Saved with its times unchanged, so the replacement takes the very slot the series held, and
  // that must not count as a conflict. The series has no live date left afterwards and is removed
  // with its Recur row.
  ASSERT_EQ(clickOK().alerts, std::vector<std::string>{});
  EXPECT_TRUE(recurRows().empty());
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 s 2024-03-13 10:00-2024-03-13 11:00 2024-03-13 P 4"});
}

TEST_F(RecurPageTest, EditOfAnOccurrenceThatIsGoneOrNeverWas) {
  const auto id = weeklySeries();
  database()->execute("INSERT INTO Recur (ID, RecurDate) VALUES (?, '2024-03-13')", {id});
  // The 13th was cancelled above, and the 14th is a Thursday, which this Wednesday series never
  // falls on. Both get the same message and leave the page open.
  for (const int dayOfMonth : {13, 14}) {
    openRecur(id, "E", day(2024, 3, dayOfMonth));
    EXPECT_EQ(choose(0).alerts, std::vector<std::string>{"This appointment no longer exists."});
    EXPECT_TRUE(showing<TfrmRecur>());
  }
}

TEST_F(RecurPageTest, EditTheWholeSeries) {
  const auto id = weeklySeries();
  openRecur(id, "E", day(2024, 3, 20));
  choose(1);
  ASSERT_TRUE(showing<TfrmAddBooking>());
  EXPECT_EQ(user().Config.BookingAction, "E");
  EXPECT_EQ(driver_.control<web::RadioGroup>("rgFrequency").itemIndex(), 2);
  // The editor shows the series' start, not the clicked 20 March, because the change applies to
  // all dates.
  EXPECT_EQ(driver_.control<web::DateField>("DateEdit1").text(), dateText(day(2024, 3, 6)));
  chooseTimes(12, 0, 13, 0);
  ASSERT_EQ(clickOK().alerts, std::vector<std::string>{});
  // The seeded frequency "w1" comes back as "w1-8" after a save through the editor, so the
  // expected text differs in more than the times.
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 w1-8 2024-03-06 12:00-2024-03-06 13:00 2024-03-27 P 4"});
}

// Carries just the new times of day; the date part is a default one. The day of the moved booking
// comes from the occurrence the page was opened for.
PendingMove movedTo(int startHour, int endHour) {
  return PendingMove{util::DateTime(util::Date(), util::Time::fromHms(startHour, 0)),
                     util::DateTime(util::Date(), util::Time::fromHms(endHour, 0)), 0, std::nullopt};
}

TEST_F(RecurPageTest, DraggedOccurrenceBecomesABookingOfItsOwn) {
  const auto id = weeklySeries();
  // With the editor turned off, the choice itself carries out the move: it cancels the 13th in the
  // series and stores a single booking at the dragged time.
  openRecur(id, "E", day(2024, 3, 13), false, movedTo(15, 16));
  EXPECT_TRUE(choose(0).alerts.empty());
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(recurRows(), std::vector<std::string>{std::to_string(id) + " 2024-03-13"});
  EXPECT_EQ(bookings(), (std::vector<std::string>{"Room 1 w1 2024-03-06 10:00-2024-03-06 11:00 2024-03-27 P 4",
                                                  "Room 1 s 2024-03-13 15:00-2024-03-13 16:00 2024-03-13 P 4"}));
}

TEST_F(RecurPageTest, RefusedDragLeavesTheSeriesWhole) {
  // The only live occurrence: the series would go with it if the refusal did not undo everything.
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "w1", "2024-03-13");
  database()->execute("INSERT INTO Recur (ID, RecurDate) VALUES (?, '2024-03-06')", {id});
  // Occupies 15:00 to 17:00, so the drag to 15:00 to 16:00 must be refused.
  storeBooking("Room 1", "2024-03-13 15:00", "2024-03-13 17:00", "s", "2024-03-13", "carl");
  openRecur(id, "E", day(2024, 3, 13), false, movedTo(15, 16));
  const auto result = choose(0);
  ASSERT_EQ(result.alerts.size(), 1u);
  EXPECT_TRUE(result.alerts[0].starts_with("Resource cannot be booked due to time conflict")) << result.alerts[0];
  // A refused drag returns to the schedule, as there is no editor in which to choose another time.
  EXPECT_TRUE(showing<TfrmMain>());
  // The one row is the date cancelled during setup. A row for the 13th, or a missing series, would
  // mean that part of the refused move was kept.
  EXPECT_EQ(recurRows(), std::vector<std::string>{std::to_string(id) + " 2024-03-06"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 2);
}

// A drag applies to one occurrence. Choosing the whole series goes back to the schedule with no
// alert and leaves the booking's times as they were.
TEST_F(RecurPageTest, DragOfTheWholeSeriesIsDropped) {
  const auto id = weeklySeries();
  openRecur(id, "E", day(2024, 3, 13), false, movedTo(15, 16));
  EXPECT_TRUE(choose(1).alerts.empty());
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_TRUE(recurRows().empty());
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 w1 2024-03-06 10:00-2024-03-06 11:00 2024-03-27 P 4"});
}

}  // namespace
}  // namespace pages::testing
