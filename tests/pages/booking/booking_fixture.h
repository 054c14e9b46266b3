// A logged-in session with rooms, contacts, topics and status values, for the tests of the
// booking editor, the recurring-choice page and the search page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../user_page_test.h"
#include "db/connection.h"
#include "pages/booking/add_booking_page.h"
#include "session/user_session.h"

namespace pages::testing {

// Members are public so that the tables of cases can arrange pages through them.
class BookingPageTest : public UserPageTest {
 public:
  BookingPageTest();

  // Rooms "Room 1" (capacity 20, default contact "Ann Lee", default topic "Board"),
  // "Room 2" (capacity 5), equipment "Projector"; contacts Ann Lee and Bob Stone; topics
  // "Board" (90 minutes) and "Standup"; status values P "Approved" and Q "Requested".
  void seed();
  // Logs `login` in with `level` (no password round trip: the login page has its own tests).
  void loginAs(const std::string& login, const std::string& level);

  std::unique_ptr<db::Connection> database();
  engine::TSchedule& engine() { return *user().Schedule; }

  // Dates and times as the pages write them in this session's locale.
  std::string dateText(util::Date date);
  std::string timeText(int hour, int minute);
  static util::Date day(int year, int month, int dayOfMonth) { return util::Date::fromYmd(year, month, dayOfMonth); }

  // The editor for a new booking (BookingAction "A") of `resource` on `date`.
  TfrmAddBooking& openNew(const std::string& resource, util::Date date, std::optional<util::Time> from = {},
                          std::optional<util::Time> to = {});
  // The editor for stored booking `id` with `action` ("E", "V", "C"), loaded as the
  // schedule page loads it.
  TfrmAddBooking& openStored(std::int64_t id, const std::string& action);
  // Chooses a frequency as the user does (the choice, then its click).
  void chooseFrequency(int index);
  // Chooses the From and To entries by their times.
  void chooseTimes(int fromHour, int fromMinute, int toHour, int toMinute);
  web::testing::EventResult clickOK() { return driver_.fire("bitbtnOK"); }

  // Stores a booking directly; returns its ID.
  std::int64_t storeBooking(const std::string& resource, const std::string& start, const std::string& end,
                            const std::string& freq, const std::string& endDate, const std::string& login = "amy");
  // "Resource Freq StartTime-EndTime EndDate Status Attendance" of every booking, by ID.
  std::vector<std::string> bookings();
  std::int64_t count(const std::string& sql);
};

}  // namespace pages::testing
