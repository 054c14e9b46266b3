// A booking prepared the way the booking editor hands it to the engine, on top of the
// engine fixture, with helpers to read what a save or delete left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine::testing {

struct RoomSpec {
  std::string name;
  int capacity = 100;
  std::string security{};
  std::string contacts{};  // EmailContacts
  double cost = 0;
};

class SaveTest : public EngineTest {
 protected:
  void SetUp() override;

  void addRoom(const RoomSpec& room);
  void addContact(const std::string& name, const std::string& email, const std::string& extension = {});

  // Fills MeetRec and the engine's fields for a new booking of `resource` from `start` to
  // `end` ("2012-03-05 09:00"; the next day for a booking past midnight). `endDate` is the
  // last date of a series; a one-time booking ends on the date of `end`.
  void prepare(const std::string& resource, const char* start, const char* end, const std::string& freq = "s",
               const char* endDate = nullptr);
  // The same for a change of stored booking `id` (BookingAction "E"), loaded into OldMeetRec.
  void prepareChange(std::int64_t id, const char* start, const char* end);
  void setEquipment(const std::string& equipment);
  // Runs SaveBooking; the refusal text, or "" when the booking was stored.
  std::string save();

  std::int64_t count(const std::string& sql);
  // The outbox rows in order: "to | cc | from | subject".
  std::vector<std::string> outbox();
  // The body of the n-th outbox row.
  std::string outboxBody(int index);
};

}  // namespace engine::testing
