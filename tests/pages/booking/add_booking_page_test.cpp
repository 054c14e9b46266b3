// The booking editor driven as a browser would: its set-up for each action, its field
// checks in order, the recurrence codes it saves, and the save over several resources.
#include <gtest/gtest.h>

#include <functional>

#include "booking_fixture.h"
#include "config/config.h"
#include "pages/schedule/main_page.h"
#include "util/files.h"

namespace pages::testing {
namespace {

using util::Time;

// The session's fixed clock says Monday 4 March 2024.
class BookingEditorTest : public BookingPageTest {
 protected:
  // Reduces the result of pressing OK to its alerts. An empty list means that no check refused the
  // booking.
  std::vector<std::string> alertsOfOK() { return clickOK().alerts; }
};

TEST_F(BookingEditorTest, NewBookingStartsOnTheFirstTwoTimesWithTheResourceDefaults) {
  loginAs("bob", "U");
  openNew("Room 1", day(2024, 3, 6));
  EXPECT_EQ(driver_.page().hint(), "Add Booking");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").text(), timeText(7, 0));
  // The end starts on the second entry of the list, since equal start and end times would be
  // refused on saving.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTo").text(), timeText(7, 30));
  // 07:00 to 23:30 every 30 minutes.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").items().size(), 34u);
  // 07:00 to 23:30 is 16.5 hours, or 33 steps of 30 minutes, which with the first entry makes the
  // 34 counted above.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTo").items().back(), timeText(23, 30));
  EXPECT_EQ(driver_.control<web::DateField>("DateEdit1").text(), dateText(day(2024, 3, 6)));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboContact").text(), "Ann Lee");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTopic").text(), "Board");
  EXPECT_EQ(driver_.control<web::RadioGroup>("rgFrequency").itemIndex(), 0);
  EXPECT_FALSE(driver_.control<web::Region>("rgnFrequency").visible());
  // 6 March 2024 is a Wednesday, so the weekly box of that day is ticked in advance, although the
  // frequency is still one time.
  EXPECT_TRUE(driver_.control<web::CheckBox>("chkWe").checked());
  EXPECT_FALSE(driver_.control<web::CheckBox>("chkMo").checked());
  EXPECT_EQ(driver_.control<web::Edit>("edtR2C2").text(), "Wednesday");
  EXPECT_EQ(driver_.control<web::DateField>("dedtUntill").text(), dateText(user().Config.DefaultRecurEndDate()));
  EXPECT_EQ(driver_.control<web::Edit>("cedtBooker").text(), "bob");
  EXPECT_TRUE(driver_.control<web::Edit>("cedtBooker").readOnly());
  // The driver can put a value into a read-only box. The booking must still be stored under the
  // login of the session, which the count for bob confirms.
  driver_.set("cedtBooker", "someone");
  EXPECT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE LoginID='bob'"), 1);
}

TEST_F(BookingEditorTest, HandedOverTimesAreChosen) {
  openNew("Room 2", day(2024, 3, 6), Time::fromHms(10, 0), Time::fromHms(11, 30));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").text(), timeText(10, 0));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTo").text(), timeText(11, 30));
  // Room 2 brings no default contact, in contrast to Room 1, so nothing is selected.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboContact").itemIndex(), -1);
  // This user may book in another name, which a plain user of level U may not.
  EXPECT_FALSE(driver_.control<web::Edit>("cedtBooker").readOnly());
}

// One way to spoil a valid booking: arrange changes the freshly opened form, and message is the
// single alert that pressing OK must then give.
struct CheckCase {
  std::string name;
  std::function<void(BookingPageTest&)> arrange;
  std::string message;
};

// Each case starts from a booking that would be accepted, so the alert can be put down to its own
// change. Where a form breaks two rules, the expected message shows which check runs first.
TEST_F(BookingEditorTest, FieldChecksInOrder) {
  // Builds the arrange step for cases that set just one control. The returned lambda copies both
  // arguments, because it runs long after this call has ended.
  const auto set = [](const std::string& control, nlohmann::json value) {
    return [control, value](BookingPageTest& t) { t.driver_.set(control, value); };
  };
  const std::vector<CheckCase> cases{
      {"no resource", set("cboResource", " ; "), "Cannot create or edit a booking unless a resource is selected."},
      {"no end time", set("cboTo", -1), "Cannot create a booking unless a start and end time is entered."},
      {"no such day", set("DateEdit1", "2/31/2024"), "'2/31/2024' is not a valid date"},
      {"no such month", set("DateEdit1", "2026-13-01"), "'2026-13-01' is not a valid date"},
      {"until before date, before the past check",
       [](BookingPageTest& t) {
         // Two rules are broken here: 3 March lies before the clock's 4 March, and the end date of
         // 1 March lies before the booking date. The message must be the one about the end date.
         t.user().Config.AllowPastBooking = false;
         t.chooseFrequency(2);
         t.driver_.set("DateEdit1", t.dateText(day(2024, 3, 3)));
         t.driver_.set("dedtUntill", t.dateText(day(2024, 3, 1)));
       },
       "Cannot have an end date earlier than booking date."},
      {"one time yesterday",
       [](BookingPageTest& t) {
         // The clock stands at 4 March, so a one time booking for 3 March is one day too late.
         t.user().Config.AllowPastBooking = false;
         t.driver_.set("DateEdit1", t.dateText(day(2024, 3, 3)));
       },
       "Cannot book resources in the past."},
      {"recurring until yesterday",
       [](BookingPageTest& t) {
         // Daily from 1 to 3 March: the two dates are in the right order, so the end date check
         // passes, but the whole series is over before the clock's 4 March.
         t.user().Config.AllowPastBooking = false;
         t.chooseFrequency(1);
         t.driver_.set("DateEdit1", t.dateText(day(2024, 3, 1)));
         t.driver_.set("dedtUntill", t.dateText(day(2024, 3, 3)));
       },
       "Cannot book resources in the past."},
      {"end before start", [](BookingPageTest& t) { t.chooseTimes(10, 0, 9, 0); },
       "Cannot have a start time earlier than the end time."},
      {"end equals start", [](BookingPageTest& t) { t.chooseTimes(10, 0, 10, 0); },
       "Cannot have a start time equal to the end time."},
      {"three months and a day ahead",
       [](BookingPageTest& t) {
         // Three months from 4 March reach to 4 June, so 5 June is the first day beyond the limit.
         t.user().Config.AllowBookingXMonthsInAdvance = 3;
         t.driver_.set("DateEdit1", t.dateText(day(2024, 6, 5)));
       },
       "You cannot book that far in advance."},
      {"weekly until beyond the limit",
       [](BookingPageTest& t) {
         // The booking date, 6 March, is well within the three months. It is the end date of the
         // series, 5 June, that goes beyond them.
         t.user().Config.AllowBookingXMonthsInAdvance = 3;
         t.chooseFrequency(2);
         t.driver_.set("dedtUntill", t.dateText(day(2024, 6, 5)));
       },
       "You cannot book that far in advance."},
      {"weekly every 123456 weeks",
       [](BookingPageTest& t) {
         // The count is set without firing the exit event, so it reaches the save as typed, above
         // the limit of 99,999.
         t.chooseFrequency(2);
         t.driver_.set("edtR1C1", "123456");
       },
       "You cannot book more than every 99,999 weeks."},
      {"second Tuesday on a first Tuesday",
       [](BookingPageTest& t) {
         // 5 March 2024 is the first Tuesday of the month, while index 1 of cbo1, chosen below,
         // stands for "second". Date and rule therefore disagree.
         t.driver_.set("DateEdit1", t.dateText(day(2024, 3, 5)));
         t.chooseFrequency(3);
         t.driver_.set("RadioButton1", false);
         t.driver_.set("RadioButton2", true);
         t.driver_.set("cbo1", 1);
       },
       "Booking start date does not coincide with monthly frequency."},
      {"last Friday on a fourth Friday that is not the last",
       [](BookingPageTest& t) {
         // The Fridays of March 2024 are the 1st, 8th, 15th, 22nd and 29th. The 22nd is the
         // fourth, but index 4 asks for the last, which is the 29th.
         t.driver_.set("DateEdit1", t.dateText(day(2024, 3, 22)));
         t.chooseFrequency(3);
         t.driver_.set("RadioButton1", false);
         t.driver_.set("RadioButton2", true);
         t.driver_.set("cbo1", 4);
       },
       "Booking start date does not coincide with monthly frequency."},
      {"whole-day unavailability",
       [](BookingPageTest& t) {
         // Day 4 is Wednesday, the weekday of 6 March. An entry without times blocks the whole
         // day, so a booking from 15:00 to 16:00 is refused as well.
         t.database()->execute("INSERT INTO ResourcesUnavailable (Resource, Day) VALUES ('Room 1', 4)");
         t.chooseTimes(15, 0, 16, 0);
       },
       "Room 1 is not available on this day."},
      {"lunch-hour entry met by the booking's own times",
       [](BookingPageTest& t) {
         // The entry blocks 12:00 to 13:00, and the booking from 12:30 to 13:30 shares half an
         // hour with it. A partial overlap is enough for the refusal.
         t.database()->execute(
             "INSERT INTO ResourcesUnavailable (Resource, Day, TimeFrom, TimeTo) VALUES ('Room 1', 4, '12:00:00', "
             "'13:00:00')");
         t.chooseTimes(12, 30, 13, 30);
       },
       "Room 1 is not available on this day."},
      {"weekly without days",
       [](BookingPageTest& t) {
         // Wednesday was ticked because of the booking date and is the one day ticked, so clearing
         // it leaves no day at all.
         t.chooseFrequency(2);
         t.driver_.set("chkWe", false);
       },
       "You must select at least one day for weekly recurring events."},
      {"attendance with a letter", set("edtAttendance", "12a"), "12a is not a valid attendance level."},
      {"attendance past any number", set("edtAttendance", "99999999999"),
       "99999999999 is not a valid attendance level."},
      {"equipment name of 16 characters", set("edtEquipment", "Projector;SixteenCharacters"),
       "SixteenCharacters is too long. Equipment names can only be up to 15 characters long."},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings and the unavailable times outlast a case. Without this reset the limit or the
    // entry of an earlier case could raise its alert in place of the expected one.
    user().Config.AllowPastBooking = true;
    user().Config.AllowBookingXMonthsInAdvance = 0;
    database()->execute("DELETE FROM ResourcesUnavailable");
    // Opened anew for each case, so that no control keeps a value from the one before. Wednesday 6
    // March lies two days after the clock's date.
    openNew("Room 1", day(2024, 3, 6));
    c.arrange(*this);
    // The comparison with a list of one also shows that checking stops at the first broken rule.
    EXPECT_EQ(alertsOfOK(), std::vector<std::string>{c.message});
    EXPECT_TRUE(showing<TfrmAddBooking>());
    // A refused booking leaves nothing in the table and the editor open, so the user can correct
    // it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
  }
}

TEST_F(BookingEditorTest, EditingWithSeveralResourcesIsRefused) {
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "s", "2024-03-06");
  openStored(id, "E");
  // The box takes several resources separated by semicolons, but an edit changes one stored
  // booking, so a second name is refused.
  driver_.set("cboResource", "Room 1;Room 2");
  EXPECT_EQ(alertsOfOK(), std::vector<std::string>{"Cannot edit multiple bookings."});
}

TEST_F(BookingEditorTest, LunchHourEntryLeavesTheAfternoonFree) {
  // The same entry refuses a booking that overlaps it in the field checks. Here 15:00 to 16:00
  // lies clear of it, so the entry must not block the rest of the Wednesday.
  database()->execute(
      "INSERT INTO ResourcesUnavailable (Resource, Day, TimeFrom, TimeTo) VALUES ('Room 1', 4, '12:00:00', '13:00:00')");
  openNew("Room 1", day(2024, 3, 6));
  chooseTimes(15, 0, 16, 0);
  EXPECT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_TRUE(showing<TfrmMain>());
}

TEST_F(BookingEditorTest, AdvanceLimitPastTheCalendarsEndRefusesNothing) {
  // Over 166 million years, far past the last date a calendar can hold. The limit must then count
  // as no limit, and not wrap round to an early date that would refuse the booking.
  user().Config.AllowBookingXMonthsInAdvance = 2'000'000'000;
  openNew("Room 1", day(2024, 6, 5));
  EXPECT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_TRUE(showing<TfrmMain>());
}

// Pairs a choice on the form with what is stored for it, written as the code, a blank and the end
// date. An empty until leaves the end date box empty.
struct FreqCase {
  std::string name;
  util::Date date;
  std::function<void(BookingPageTest&)> arrange;
  std::string saved;  // Freq and EndDate as stored
  std::string until = "2024-12-31";
};

// Saves one booking for each kind of recurrence and reads its code back. The codes start with s
// for one time, d for daily, w for weekly and m for monthly.
TEST_F(BookingEditorTest, FrequencyChoicesMakeTheirCodes) {
  // Makes a step that sets both radio buttons, one on and the other off, so that the form does not
  // end up with two chosen. The flag is copied into the returned lambda.
  const auto radio = [](bool first) {
    return [first](BookingPageTest& t) {
      t.driver_.set("RadioButton1", first);
      t.driver_.set("RadioButton2", !first);
    };
  };
  const std::vector<FreqCase> cases{
      {"one time", day(2024, 3, 6), [](BookingPageTest&) {}, "s 2024-03-06"},
      {"every weekday", day(2024, 3, 6),
       [&](BookingPageTest& t) {
         // The first radio button stands for weekdays and gives "d1". The second, in the next
         // case, gives a plain "d" for each day.
         t.chooseFrequency(1);
         radio(true)(t);
       },
       "d1 2024-12-31"},
      {"every day", day(2024, 3, 6),
       [&](BookingPageTest& t) {
         t.chooseFrequency(1);
         radio(false)(t);
       },
       "d 2024-12-31"},
      {"every 2 weeks on Monday and Wednesday", day(2024, 3, 6),
       [](BookingPageTest& t) {
         // The code holds the interval and the sum of the days, with Sunday 1, Monday 2, Tuesday
         // 4, Wednesday 8 and so on. Wednesday is ticked already from the date, so adding Monday
         // gives 2 + 8 = 10 and "w2-10".
         t.chooseFrequency(2);
         t.driver_.set("edtR1C1", "2");
         t.driver_.set("chkMo", true);
       },
       "w2-10 2024-12-31"},
      {"every 3 months by date", day(2024, 3, 6),
       [&](BookingPageTest& t) {
         // By date, the code needs just the interval: "md" followed by 3. The day of the month
         // follows from the booking date.
         t.chooseFrequency(3);
         radio(true)(t);
         t.driver_.set("edtR1C1", "3");
       },
       "md3 2024-12-31"},
      {"second Tuesday of every 3 months", day(2024, 3, 12),
       [&](BookingPageTest& t) {
         // In "m1-3-3" the 1 is the index of "second", the first 3 is Tuesday counted from Sunday
         // as 1, and the last 3 is the interval. 12 March 2024 is a second Tuesday, so the date
         // check passes.
         t.chooseFrequency(3);
         radio(false)(t);
         t.driver_.set("cbo1", 1);
         t.driver_.set("edtR2C3", "3");
       },
       "m1-3-3 2024-12-31"},
      {"recurring without an end date", day(2024, 3, 6), [](BookingPageTest& t) { t.chooseFrequency(1); },
       "d1 2099-12-31", ""},
  };
  for (const FreqCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's booking, which could conflict with this one in Room 1 and would
    // make the single row read below ambiguous.
    database()->execute("DELETE FROM Bookings");
    openNew("Room 1", c.date);
    c.arrange(*this);
    // Set in each case, even for one time, where the stored end date is still the booking's own
    // 2024-03-06. Left empty on a recurring booking, it is stored as 2099-12-31.
    driver_.set("dedtUntill", c.until.empty() ? "" : dateText(*util::Date::parseIso(c.until)));
    ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
    // Held in a variable so that it lives as long as the statement prepared on it.
    auto db = database();
    const auto row = db->prepare("SELECT Freq, EndDate FROM Bookings");
    ASSERT_TRUE(row->step());
    EXPECT_EQ(row->column(0).asText() + " " + row->column(1).asDate().iso(), c.saved);
  }
}

TEST_F(BookingEditorTest, CountFieldsAreNormalisedOnLeaving) {
  openNew("Room 1", day(2024, 3, 6));
  chooseFrequency(3);
  // 6 March is the first Wednesday of the month, so the occurrence starts at index 0, and the
  // interval starts at 1.
  EXPECT_EQ(driver_.control<web::Edit>("edtR1C1").text(), "1");
  EXPECT_EQ(driver_.control<web::ComboBox>("cbo1").itemIndex(), 0);
  // What follows the number is dropped, blanks in front are ignored, and at most two digits stay,
  // so " 123" becomes "12". Zero, or no number at all, becomes 1.
  const std::vector<std::pair<std::string, std::string>> cases{{"7x", "7"}, {"0", "1"}, {" 123", "12"}, {"x", "1"}};
  for (const auto& [typed, shown] : cases) {
    driver_.set("edtR1C1", typed);
    driver_.fire("edtR1C1", "exit");
    EXPECT_EQ(driver_.control<web::Edit>("edtR1C1").text(), shown) << typed;
  }
  driver_.set("DateEdit1", dateText(day(2024, 3, 8)));
  // The weekday name follows the date on its change event: 8 March 2024 is a Friday.
  driver_.fire("DateEdit1", "change");
  EXPECT_EQ(driver_.control<web::Edit>("edtR2C2").text(), "Friday");
}

TEST_F(BookingEditorTest, TwoResourcesWhereTheSecondIsTooSmall) {
  openNew("Room 1;Room 2", day(2024, 3, 6));
  // Ten people fit into Room 1 but not into Room 2, which takes five.
  driver_.set("edtAttendance", "10");
  const auto result = clickOK();
  EXPECT_EQ(result.alerts, std::vector<std::string>{
                               "Resource cannot be booked because Room 2 can only accomodate a maximum of 5 people."});
  // Despite the alert the page closes and the booking for Room 1 stays. A time conflict, as in the
  // next test, keeps the editor open.
  EXPECT_TRUE(showing<TfrmMain>());
  // The text gives resource, code, start and end, end date, status and attendance. The status is
  // empty here, hence the two blanks before the 10.
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 s 2024-03-06 07:00-2024-03-06 07:30 2024-03-06  10"});
}

TEST_F(BookingEditorTest, RefusalAfterASavedResourceKeepsOnlyTheUnsavedOnes) {
  // Occupies 07:00 to 08:00 in Room 2, which overlaps the 07:00 to 07:30 that a new booking starts
  // with.
  storeBooking("Room 2", "2024-03-06 07:00", "2024-03-06 08:00", "s", "2024-03-06");
  openNew("Room 1;Room 2", day(2024, 3, 6));
  const auto result = clickOK();
  ASSERT_EQ(result.alerts.size(), 1u);
  EXPECT_TRUE(result.alerts[0].starts_with("Resource cannot be booked due to time conflict with resource Room 2"));
  EXPECT_TRUE(showing<TfrmAddBooking>());
  // Room 1 is already saved and has gone from the box. If it stayed, pressing OK again would try
  // to book it a second time.
  EXPECT_EQ(driver_.control<web::Edit>("cboResource").text(), "Room 2");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Resource='Room 1'"), 1);
}

TEST_F(BookingEditorTest, PlainUserWithApprovalSavesAsRequested) {
  user().Config.RequireBookingApproval = true;
  loginAs("bob", "U");
  openNew("Room 1", day(2024, 3, 6));
  // Bob picks "Approved", but a plain user cannot approve while approval is required, so the
  // booking is stored with Q and not with P.
  driver_.set("cboStatus", driver_.control<web::ComboBox>("cboStatus").indexOf("Approved"));
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 s 2024-03-06 07:00-2024-03-06 07:30 2024-03-06 Q 0"});

  // The same choice by a superuser is kept and stored as P. Another room and day rule out a
  // conflict with bob's booking.
  loginAs("amy", "S");
  openNew("Room 2", day(2024, 3, 7));
  driver_.set("cboStatus", driver_.control<web::ComboBox>("cboStatus").indexOf("Approved"));
  driver_.set("cboColor", driver_.control<web::ComboBox>("cboColor").indexOf("Silver"));
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  // Silver is red, green and blue at 192 each, which makes 12632256. Bob's booking, saved without
  // choosing a colour, has the value in the next line instead.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Status='P' AND Color=12632256"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Status='Q' AND Color=536870911"), 1);
}

TEST_F(BookingEditorTest, BookingAcrossMidnightEndsTheNextDay) {
  // These four settings describe one day from 18:00 to 06:00 and have to agree with each other,
  // since each is set by hand here.
  user().Config.StartTime = Time::fromHms(18, 0);
  user().Config.EndTime = Time::fromHms(6, 0);
  user().Config.DayStartHour = 18;
  user().Config.DayWrapsMidnight = true;
  openNew("Room 1", day(2024, 3, 6));
  // Twelve hours make 24 steps of 30 minutes, and with the first entry 25. The list runs on past
  // midnight and ends at 06:00.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").items().size(), 25u);
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").items().back(), timeText(6, 0));
  // By the clock 02:00 is earlier than 22:00, yet it stands later in this day's list, so the
  // booking is accepted and its end, and with it the end date, falls on 7 March.
  chooseTimes(22, 0, 2, 0);
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 s 2024-03-06 22:00-2024-03-07 02:00 2024-03-07  0"});
}

TEST_F(BookingEditorTest, EditShowsTheStoredBookingAndChangesItInPlace) {
  // The sum 42 is Monday 2, Wednesday 8 and Friday 32, which are the three boxes expected to be
  // ticked below.
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:30", "w2-42", "2024-06-30");
  database()->execute("INSERT INTO EquipmentBookings (BookingID, Resource) VALUES (?, 'Projector')", {id});
  openStored(id, "E");
  EXPECT_EQ(driver_.page().hint(), "Edit Booking");
  EXPECT_EQ(driver_.control<web::DateField>("DateEdit1").text(), dateText(day(2024, 3, 6)));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboFrom").text(), timeText(10, 0));
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTo").text(), timeText(11, 30));
  EXPECT_EQ(driver_.control<web::RadioGroup>("rgFrequency").itemIndex(), 2);
  EXPECT_EQ(driver_.control<web::Edit>("edtR1C1").text(), "2");
  for (const char* box : {"chkMo", "chkWe", "chkFr"}) EXPECT_TRUE(driver_.control<web::CheckBox>(box).checked()) << box;
  EXPECT_FALSE(driver_.control<web::CheckBox>("chkTu").checked());
  EXPECT_EQ(driver_.control<web::DateField>("dedtUntill").text(), dateText(day(2024, 6, 30)));
  EXPECT_EQ(driver_.control<web::Edit>("edtEquipment").text(), "Projector");
  EXPECT_EQ(driver_.control<web::Edit>("edtAttendance").text(), "4");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboStatus").text(), "Approved");

  chooseTimes(14, 0, 15, 0);
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  // Just the times have moved. Code, end date, status and attendance are the stored ones, and the
  // single entry shows that the row was changed and not added again.
  EXPECT_EQ(bookings(), std::vector<std::string>{"Room 1 w2-42 2024-03-06 14:00-2024-03-06 15:00 2024-06-30 P 4"});
  // Saving must neither lose the equipment nor store it twice.
  EXPECT_EQ(count("SELECT COUNT(*) FROM EquipmentBookings WHERE Resource='Projector'"), 1);
}

TEST_F(BookingEditorTest, MonthlyCodesReadBackWithTheirWholeInterval) {
  // The interval at the end has two digits. Reading just the first would show 1 and turn a yearly
  // booking into a monthly one on the next save.
  const auto id = storeBooking("Room 1", "2024-03-12 10:00", "2024-03-12 11:00", "m1-3-12", "2025-12-31");
  openStored(id, "E");
  EXPECT_EQ(driver_.control<web::RadioGroup>("rgFrequency").itemIndex(), 3);
  EXPECT_TRUE(driver_.control<web::RadioButton>("RadioButton2").checked());
  EXPECT_EQ(driver_.control<web::ComboBox>("cbo1").text(), "second");
  EXPECT_EQ(driver_.control<web::Edit>("edtR2C2").text(), "Tuesday");
  EXPECT_EQ(driver_.control<web::Edit>("edtR2C3").text(), "12");
  // Saved without a change, so the code built from the controls has to equal the one they were
  // filled from.
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Freq='m1-3-12'"), 1);
}

TEST_F(BookingEditorTest, ViewHidesOKAndCopyStartsAsANewBookingOfTheUser) {
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "s", "2024-03-06", "carl");
  database()->execute("INSERT INTO EquipmentBookings (BookingID, Resource) VALUES (?, 'Projector')", {id});
  openStored(id, "V");
  EXPECT_EQ(driver_.page().hint(), "View Booking");
  EXPECT_FALSE(driver_.control<web::ImageButton>("bitbtnOK").visible());
  EXPECT_FALSE(driver_.control<web::RadioGroup>("rgFrequency").enabled());
  // The click is sent although the button is hidden, and it has to be ignored, so a viewed booking
  // cannot be saved this way.
  EXPECT_TRUE(clickOK().ignored);
  EXPECT_EQ(driver_.control<web::Edit>("cedtBooker").text(), "carl");

  openStored(id, "C");
  EXPECT_EQ(driver_.page().hint(), "Copy Booking");
  // The copy belongs to the user making it and not to carl, whose booking it came from. The
  // equipment is not taken over either.
  EXPECT_EQ(driver_.control<web::Edit>("cedtBooker").text(), "amy");
  EXPECT_EQ(driver_.control<web::Edit>("edtEquipment").text(), "");
  // Moved to the next day, because at the same times in Room 1 the copy would conflict with its
  // original.
  driver_.set("DateEdit1", dateText(day(2024, 3, 7)));
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE LoginID='amy' AND StartDate='2024-03-07'"), 1);
}

TEST_F(BookingEditorTest, StoredValuesNoLongerListedAreKept) {
  const auto id = storeBooking("Room 1", "2024-03-06 10:00", "2024-03-06 11:00", "s", "2024-03-06");
  // Puts in a contact and a catering text that the lists do not offer. If the controls could not
  // hold them, opening and saving the booking would wipe them.
  database()->execute("UPDATE Bookings SET Contact='Gone Person', Catering='Tea'");
  openStored(id, "E");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboContact").text(), "Gone Person");
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Contact='Gone Person' AND Catering='Tea'"), 1);
}

TEST_F(BookingEditorTest, TopicDurationMovesTheEndAndTheResourceFillsDefaults) {
  openNew("Room 2", day(2024, 3, 6));
  chooseTimes(9, 0, 9, 30);
  driver_.set("cboTopic", driver_.control<web::ComboBox>("cboTopic").indexOf("Board"));
  driver_.fire("cboTopic", "change");
  // The end moves from 9:30 to 10:30, which is 90 minutes after the unchanged start.
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTo").text(), timeText(10, 30));
  driver_.set("cboResource", "Room 1");
  // Leaving the resource box fills in the contact, which was empty because Room 2 has no default.
  driver_.fire("cboResource", "exit");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboContact").text(), "Ann Lee");
  EXPECT_EQ(driver_.control<web::ComboBox>("cboTopic").text(), "Board");
}

TEST_F(BookingEditorTest, CateringChoicesComeFromTheDataFolder) {
  // Written before the page opens, because the choices are read from this file, one a line. The
  // Windows line ends must not become part of the entries.
  util::WriteTextFile("Coffee\r\nLunch for 10\r\n", user().Config.DataFolder / "Catering.txt");
  openNew("Room 1", day(2024, 3, 6));
  EXPECT_EQ(driver_.control<web::ComboBox>("edtCatering").items(), (std::vector<std::string>{"Coffee", "Lunch for 10"}));
}

TEST_F(BookingEditorTest, CancelAndHelp) {
  openNew("Room 1", day(2024, 3, 6));
  // Help opens its own address and leaves the editor in place, so Cancel can still be pressed
  // afterwards.
  EXPECT_EQ(driver_.fire("bnHelp").openedUrls, std::vector<std::string>{"/Files/addbook.html"});
  driver_.fire("bitbtnCancel");
  EXPECT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings"), 0);
}

// A booking whose times fall between the steps of the list, with the run of entries that must
// result. The pairs are hours and minutes, and start and end are written as date, blank and time.
struct OffListCase {
  std::string name;
  Time dayStart, dayEnd;
  const char *start, *end;
  // The list entries from `first` on, where the booking's own times must sit.
  std::pair<int, int> first;
  std::vector<std::pair<int, int>> entries;
};

TEST_F(BookingEditorTest, BookingTimesOffTheIntervalAreOfferedInTheirPlaceAndChosen) {
  const OffListCase cases[] = {
      // Every 45 minutes from 7:00: 8:30, 9:15, 10:00 ...
      {"within the day", Time::fromHms(7, 0), Time::fromHms(18, 0), "2024-03-06 09:00", "2024-03-06 09:45", {8, 30},
       {{8, 30}, {9, 0}, {9, 15}, {9, 45}, {10, 0}}},
      // From 18:00 past midnight: ... 23:15, 0:00, 0:45, 1:30 ...
      {"past midnight", Time::fromHms(18, 0), Time::fromHms(6, 0), "2024-03-06 23:50", "2024-03-07 01:10", {23, 15},
       {{23, 15}, {23, 50}, {0, 0}, {0, 45}, {1, 10}, {1, 30}}},
  };
  for (const OffListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With 45 minute steps from 7:00 the list has 8:30, 9:15 and 10:00, so a booking from 9:00 to
    // 9:45 meets no entry, and both of its times have to be added.
    user().Config.Interval = 45;
    user().Config.SetDayTimes(c.dayStart, c.dayEnd);
    // The first ten characters of the end are its date, which a one time booking has as its end
    // date. In the second case that is the day after the start.
    const auto id = storeBooking("Room 1", c.start, c.end, "s", std::string(c.end).substr(0, 10));
    openStored(id, "E");
    const auto& from = driver_.control<web::ComboBox>("cboFrom");
    const auto& to = driver_.control<web::ComboBox>("cboTo");
    // Characters 11 and 12 of the stored text are the hour, 14 and 15 the minutes.
    EXPECT_EQ(from.text(), timeText(std::stoi(std::string(c.start).substr(11, 2)), std::stoi(std::string(c.start).substr(14, 2))));
    EXPECT_EQ(to.text(), timeText(std::stoi(std::string(c.end).substr(11, 2)), std::stoi(std::string(c.end).substr(14, 2))));
    // Both added times appear in both lists, not just in the one where each is chosen.
    EXPECT_EQ(from.items(), to.items());
    const int at = from.indexOf(timeText(c.first.first, c.first.second));
    ASSERT_GE(at, 0);
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      // Checks neighbours one after another, so a missing, doubled or misplaced entry fails. After
      // midnight the order is that of the booking day: 1:10 comes after 23:50, between 0:45 and
      // 1:30.
      EXPECT_EQ(from.items().at(static_cast<std::size_t>(at) + i), timeText(c.entries[i].first, c.entries[i].second));
    }
    // Saved unchanged, with no time to pick again.
    ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
    // The stored times carry seconds, so ":00" is added before comparing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE StartTime='" + std::string(c.start) + ":00' AND EndTime='" +
                    std::string(c.end) + ":00'"),
              1);
    database()->execute("DELETE FROM Bookings");
  }
}

TEST_F(BookingEditorTest, ChangingTheDateMovesTheWeeklyDayAndTheMonthlyOccurrence) {
  openNew("Room 1", day(2024, 3, 6));  // a Wednesday
  chooseFrequency(2);
  driver_.set("chkMo", true);
  driver_.set("DateEdit1", dateText(day(2024, 3, 29)));  // the fifth, so last, Friday of March
  driver_.fire("DateEdit1", "change");
  EXPECT_TRUE(driver_.control<web::CheckBox>("chkFr").checked());
  // Wednesday was ticked by the page for the old date, so it gives way to Friday. Monday, ticked
  // by the user, is not touched.
  EXPECT_FALSE(driver_.control<web::CheckBox>("chkWe").checked());
  EXPECT_TRUE(driver_.control<web::CheckBox>("chkMo").checked());  // a day the user chose stays
  EXPECT_EQ(driver_.control<web::Edit>("edtR2C2").text(), "Friday");
  // The monthly occurrence is kept up to date even while weekly is chosen. "Last" is preferred
  // here over a count, as the 29th is also the fifth Friday.
  EXPECT_EQ(driver_.control<web::ComboBox>("cbo1").text(), "last");

  chooseFrequency(3);
  driver_.set("RadioButton1", false);
  driver_.set("RadioButton2", true);
  driver_.set("DateEdit1", dateText(day(2024, 3, 12)));  // the second Tuesday
  driver_.fire("DateEdit1", "change");
  EXPECT_EQ(driver_.control<web::ComboBox>("cbo1").text(), "second");
  EXPECT_TRUE(driver_.control<web::CheckBox>("chkTu").checked());
  EXPECT_FALSE(driver_.control<web::CheckBox>("chkFr").checked());
  ASSERT_EQ(alertsOfOK(), std::vector<std::string>{});
  // The code is made from the moved values: index 1 for "second", 3 for Tuesday and an interval of
  // 1. Without the move the date would not match the monthly rule and the save would be refused.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Freq='m1-3-1' AND StartDate='2024-03-12'"), 1);
}

}  // namespace
}  // namespace pages::testing
