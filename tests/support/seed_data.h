// Rows a test puts into a booking database before it acts. Each row names only the columns
// its test cares about; the others keep the table's default, as a real row written by an
// older version or by hand would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace testing_support {

// One row of Bookings. Times are "YYYY-MM-DD HH:MM" (or with seconds); a booking past
// midnight ends on the next day.
struct BookingRow {
  std::string resource;
  std::string freq = "s";
  const char* start = nullptr;    // also gives StartDate; null: neither is written
  const char* end = nullptr;      // null: EndTime is null
  const char* endDate = nullptr;  // "YYYY-MM-DD", the last date a series may fall on; null: the start's date
  std::optional<std::string> attendees{};
  std::optional<std::string> contact{};
  std::optional<std::string> topic{};  // the Description column
  std::int64_t id = 0;                 // 0: assigned by the database
  std::optional<std::string> login{};
  std::optional<std::string> notes{};
  std::optional<std::string> status{};
  std::optional<int> color{};
  std::optional<int> attendance{};
};

// Writes `row` and returns its ID. Throws std::invalid_argument for a date or time that does
// not parse, and the database's error when the insert fails.
std::int64_t insertBooking(db::Connection& db, const BookingRow& row);

}  // namespace testing_support
