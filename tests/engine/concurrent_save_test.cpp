// Saves from many sessions at the same moment: the conflict checks and the writes of
// each save run under the database-wide write lock, so exactly one of several
// overlapping bookings is stored.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "config/config.h"
#include "data/migrations.h"
#include "db/connection.h"
#include "engine/schedule.h"
#include "support/test_database.h"
#include "util/clock.h"

namespace engine::testing {
namespace {

class ConcurrentSave : public testing_support::DatabaseTest {};

// Each thread is a session with its own connection, configuration and engine. All prepare the same
// kind of booking and then save together; one must win and the others must be refused with a
// message, not an exception.
TEST_P(ConcurrentSave, TwentySessionsSavingTheSameSlotStoreExactlyOne) {
  constexpr int kSessions = 20;
  data::migrate(connection());
  connection().exec("INSERT INTO Resources (Resource,Capacity) VALUES ('Room 1',100)");
  util::FixedClock clock(*util::DateTime::parseIso("2012-03-01 09:00"));
  // Opens only when all 20 threads have arrived, so connecting and filling in the fields is over
  // before the first save and the saves really compete.
  std::barrier start(kSessions);
  // Sized before any thread starts, and each thread writes only to its own element, so no mutex is
  // needed; the results are read after the joins.
  std::vector<std::string> messages(kSessions);
  std::vector<std::string> failures(kSessions);
  std::vector<std::thread> sessions;
  for (int i = 0; i < kSessions; ++i) {
    sessions.emplace_back([&, i] {
      try {
        auto db = database().connect();
        config::TConfig config(database().folder().path(), clock, util::LocaleSettings::englishUnitedStates());
        config.LoginID = "user" + std::to_string(i);
        config.AccessLevel = "A";
        TSchedule engine(*db, config);
        // Every session books Room 1 for a slot overlapping the others' by at least half an hour.
        const auto from = *util::DateTime::parseIso(i % 2 ? "2012-03-05 09:30" : "2012-03-05 09:00");
        const auto to = *util::DateTime::parseIso(i % 2 ? "2012-03-05 10:30" : "2012-03-05 10:00");
        engine.MeetRec.StartDate = from.date();
        engine.MeetRec.StartTime = from;
        engine.MeetRec.EndTime = to;
        engine.MeetRec.EndDate = from.date();
        engine.MeetRec.Resource = "Room 1";
        engine.MeetRec.Freq = "s";
        engine.MeetRec.LoginID = config.LoginID;
        engine.Resource = "Room 1";
        // No stored booking has this identifier, so the save is a new booking and not a change.
        engine.EditID = -1;
        engine.Freq = "s";
        // A one-time booking covers a single date, so the series and the searched range begin and
        // end on it.
        engine.SeriesStart = engine.RangeStart = engine.SeriesEnd = engine.RangeEnd = from.date();
        engine.BookStart = from;
        engine.BookEnd = to;
        start.arrive_and_wait();
        if (!engine.SaveBooking()) messages[i] = engine.Message;
      } catch (const std::exception& e) {
        // An exception that left the thread function would end the whole process, so its text is
        // kept for the main thread to report.
        failures[i] = e.what();
      }
    });
  }
  for (std::thread& session : sessions) session.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(connection().queryValue("SELECT COUNT(*) FROM Bookings").asInteger(), 1);
  // A refused save must leave no audit row either.
  EXPECT_EQ(connection().queryValue("SELECT COUNT(*) FROM Audit").asInteger(), 1);
  int refused = 0;
  for (const std::string& message : messages) {
    if (message.empty()) continue;
    ++refused;
    // A prefix test: rfind from position 0 can match only at the start. Both slots lie on the same
    // date, so the text holds whichever session wins.
    EXPECT_EQ(message.rfind("Resource cannot be booked due to time conflict with resource Room 1 on 3/5/2012", 0), 0u)
        << message;
  }
  EXPECT_EQ(refused, kSessions - 1);
}

QUORVAL_ON_ALL_BACKENDS(ConcurrentSave);

}  // namespace
}  // namespace engine::testing
