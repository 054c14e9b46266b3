// The booking pages' fixture: seeded records, a logged-in user, and readers of what was stored.
#include "booking_fixture.h"

#include "db/open.h"
#include "engine/booking_loader.h"
#include "pages/booking/booking_form.h"
#include "support/seed_data.h"

namespace pages::testing {

// Seeds the database and logs a user in before each test, then opens the booking editor and reads
// back stored rows. The base class is built first, so home_ and user() are ready when the
// constructor runs. Rows go in and out through short-lived connections to one database file, while
// the session's Config and schedule carry the state a page starts from. That state has to be set
// before driver_ shows the page, which is the order both open functions keep.
BookingPageTest::BookingPageTest() {
  seed();
  loginAs("amy", "A");
}

// Each call opens a new connection that the caller owns, and releasing the pointer ends it.
std::unique_ptr<db::Connection> BookingPageTest::database() {
  return db::open((home_.path() / "Data" / "PL.sqlite").string());
}

void BookingPageTest::seed() {
  auto db = database();
  // Binds the values as parameters and marks every resource active. Only Room 1 gets a default
  // contact and topic; the empty strings leave the other two without defaults.
  const auto room = [&](const char* name, int capacity, const char* category, const char* contact, const char* topic) {
    db->execute(
        "INSERT INTO Resources (Resource, Capacity, Category, DefaultContact, DefaultTopic, Active) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {name, capacity, category, contact, topic, true});
  };
  room("Room 1", 20, "Rooms", "Ann Lee", "Board");
  room("Room 2", 5, "Rooms", "", "");
  room("Projector", 0, "Equipment", "", "");
  db->execute("INSERT INTO Contacts (Name, EMail, Extension) VALUES ('Ann Lee', 'ann@example.com', '12')");
  db->execute("INSERT INTO Contacts (Name, EMail, Extension) VALUES ('Bob Stone', 'bob@example.com', '')");
  db->execute("INSERT INTO Topics (Topic, Duration) VALUES ('Board', 90)");
  db->execute("INSERT INTO Topics (Topic, Duration) VALUES ('Standup', 0)");
  db->execute("INSERT INTO Status (Status, Description) VALUES ('P', 'Approved')");
  db->execute("INSERT INTO Status (Status, Description) VALUES ('Q', 'Requested')");
}

void BookingPageTest::loginAs(const std::string& login, const std::string& level) {
  user().Config.LoginID = login;
  user().Config.AccessLevel = level;
}

// The locale is read on each call, so a test that changes Config gets matching text afterwards.
std::string BookingPageTest::dateText(util::Date date) { return util::formatDate(date, user().Config.locale); }

std::string BookingPageTest::timeText(int hour, int minute) {
  return booking::TimeText(util::Time::fromHms(hour, minute), user().Config.TimeFormat, user().Config.locale);
}

TfrmAddBooking& BookingPageTest::openNew(const std::string& resource, util::Date date, std::optional<util::Time> from,
                                         std::optional<util::Time> to) {
  user().Config.BookingAction = "A";
  user().SessionDate = date;
  // A blank record replaces whatever an earlier openStored left in the session's schedule.
  engine().OldMeetRec = engine::TMeetRec();
  return driver_.show<TfrmAddBooking>(EditorStart{resource, date, from, to});
}

TfrmAddBooking& BookingPageTest::openStored(std::int64_t id, const std::string& action) {
  user().Config.BookingAction = action;
  // With "C" the ID is -1 although the record of `id` is still loaded below, so the editor starts
  // from that booking's contents without it being the one edited. "E" and "V" keep `id`.
  engine().EditID = action == "C" ? -1 : id;
  const std::optional<engine::TMeetRec> loaded = engine::LoadMeetRec(*user().DB, id);
  EXPECT_TRUE(loaded);
  // EXPECT_TRUE does not stop the test, so an unknown ID is reported and the editor then opens on
  // a blank record instead of reading an empty optional.
  engine().OldMeetRec = loaded.value_or(engine::TMeetRec());
  return driver_.show<TfrmAddBooking>(EditorStart{"", user().SessionDate, {}, {}});
}

void BookingPageTest::chooseFrequency(int index) {
  // The index is set first so that the click is handled with the new choice in place.
  driver_.set("rgFrequency", index);
  driver_.fire("rgFrequency", "click");
}

void BookingPageTest::chooseTimes(int fromHour, int fromMinute, int toHour, int toMinute) {
  // Entries are found by their text, so timeText must write a time exactly as the list does, and
  // the time must be one of its entries.
  driver_.set("cboFrom", driver_.control<web::ComboBox>("cboFrom").indexOf(timeText(fromHour, fromMinute)));
  driver_.set("cboTo", driver_.control<web::ComboBox>("cboTo").indexOf(timeText(toHour, toMinute)));
}

std::int64_t BookingPageTest::storeBooking(const std::string& resource, const std::string& start,
                                           const std::string& end, const std::string& freq,
                                           const std::string& endDate, const std::string& login) {
  // The c_str() pointers refer to this function's arguments, which outlive the call. Contact,
  // topic, status and attendance are the same for every booking, so tests tell bookings apart by
  // resource, time and frequency.
  return testing_support::insertBooking(*database(), {.resource = resource, .freq = freq, .start = start.c_str(),
                                                      .end = end.c_str(), .endDate = endDate.c_str(),
                                                      .contact = "Ann Lee", .topic = "Board", .login = login,
                                                      .status = "P", .color = 0, .attendance = 4});
}

std::vector<std::string> BookingPageTest::bookings() {
  // The connection is held in a local declared before the statement, so it stays open until the
  // last row has been read.
  auto db = database();
  auto rows = db->prepare(
      "SELECT Resource, Freq, StartTime, EndTime, EndDate, Status, Attendance FROM Bookings ORDER BY ID");
  std::vector<std::string> result;
  while (rows->step()) {
    // Sixteen characters of the ISO text reach from the year to the minutes, which drops the
    // seconds.
    result.push_back(rows->column(0).asText() + " " + rows->column(1).asText() + " " +
                     rows->column(2).asDateTime().iso().substr(0, 16) + "-" +
                     rows->column(3).asDateTime().iso().substr(0, 16) + " " + rows->column(4).asDate().iso() + " " +
                     rows->column(5).asText() + " " + std::to_string(rows->column(6).asInteger()));
  }
  return result;
}

std::int64_t BookingPageTest::count(const std::string& sql) { return database()->queryValue(sql).asInteger(); }

}  // namespace pages::testing
