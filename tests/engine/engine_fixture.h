// A booking database (migrated, with its scratch table), a configuration in a temporary
// home, and an engine on them, for the engine tests on every database backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "engine/schedule.h"
#include "support/test_database.h"
#include "util/clock.h"

namespace engine::testing {

util::Date day(const char* iso);
util::Time hm(const char* hhmm);

struct BookingSpec {
  std::string resource;
  std::string freq;
  const char* start;   // "2012-03-05 09:00"
  const char* end;     // "2012-03-05 10:00"; the next day for a booking past midnight
  const char* endDate = nullptr;  // last date a series may fall on; the start date when null
  std::string attendees{};
  std::string contact{};
  std::string topic{};
  std::int64_t id = 0;  // 0: assigned by the database
};

class EngineTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  config::TConfig& config() { return *config_; }
  TSchedule& engine() { return *engine_; }
  db::Connection& db() { return connection(); }

  std::int64_t addBooking(const BookingSpec& booking);
  void addResource(const std::string& name, const std::string& category = "Rooms", bool active = true,
                   int capacity = 0);
  void addEquipment(std::int64_t bookingId, const std::string& resource);
  // Loads the stored booking as the engine's OldMeetRec, as a page does before a change;
  // false when there is no such booking.
  bool loadOld(std::int64_t bookingId);
  void cancel(std::int64_t bookingId, const char* date);
  void addUnavailable(const std::string& resource, std::optional<int> day, const char* dateFrom, const char* dateTo,
                      const char* timeFrom, const char* timeTo);
  void writeBlocks(const std::string& text, bool enabled = true);

  // The user's rows of a purpose, one text each, sorted:
  // "<ID> <MeetingDate> <StartTime>-<EndTime> <Resource> a=<Attendee> m=<MoYr> f=<FOW>",
  // with "-" for a null value.
  std::vector<std::string> rows(ExpansionPurpose purpose = ExpansionPurpose::kSchedule);
  // Expands the period for view `view` and the resource, and returns rows(). For the
  // schedule, also checks that the rows the page takes without the scratch table are the same.
  std::vector<std::string> expand(const std::string& view, const std::string& resource, const char* first,
                                  const char* last, bool withAttendees = false,
                                  ExpansionPurpose purpose = ExpansionPurpose::kSchedule);
  // The page's rows of the schedule, as "<ID> <MeetingDate> <StartTime>-<EndTime> <Resource>", sorted.
  std::vector<std::string> pageRows();
  // rows() texts without the columns only the scratch table has (Attendee, MoYr, FOW), sorted.
  static std::vector<std::string> withoutScratchColumns(std::vector<std::string> stored);

 private:
  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2012, 3, 1), util::Time::fromHms(9, 0))};
  std::unique_ptr<config::TConfig> config_;
  std::unique_ptr<TSchedule> engine_;
};

}  // namespace engine::testing
