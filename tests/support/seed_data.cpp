// The booking rows of the tests' seed data.
#include "support/seed_data.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "util/date.h"

namespace testing_support {

namespace {

// Turns a BookingRow into one INSERT and returns the ID the database reports. Date texts are
// parsed while the column list is being built, so one that does not parse throws before any SQL
// runs and nothing is written.
util::DateTime dateTime(const char* text) {
  if (const auto parsed = util::DateTime::parseIso(text)) return *parsed;
  throw std::invalid_argument(std::string("not a date and time: ") + text);
}

util::Date date(const char* text) {
  if (const auto parsed = util::Date::parseIso(text)) return *parsed;
  throw std::invalid_argument(std::string("not a date: ") + text);
}

}  // namespace

std::int64_t insertBooking(db::Connection& db, const BookingRow& row) {
  std::string columns;
  std::string markers;
  std::vector<db::Value> values;
  // Keeps the three lists in step, because values are bound by position: after StartDate and
  // StartTime they hold "StartDate,StartTime", "?,?" and two values.
  const auto put = [&](const char* column, db::Value value) {
    columns += (columns.empty() ? "" : ",") + std::string(column);
    markers += markers.empty() ? "?" : ",?";
    values.push_back(std::move(value));
  };
  // An unset optional leaves its column out instead of writing null; one holding an empty string
  // is still written.
  const auto putIfSet = [&](const char* column, const auto& value) {
    if (value) put(column, *value);
  };

  std::optional<util::DateTime> start;
  if (row.start != nullptr) {
    start = dateTime(row.start);
    put("StartDate", start->date());
    put("StartTime", *start);
  }
  if (row.end != nullptr) put("EndTime", dateTime(row.end));
  if (row.endDate != nullptr) {
    put("EndDate", date(row.endDate));
  } else if (start) {
    // A booking from 2024-03-04 23:00 to 01:00 the next day thus gets EndDate 2024-03-04, not the
    // day it ends.
    put("EndDate", start->date());
  }
  put("Freq", row.freq);
  put("Resource", row.resource);
  putIfSet("Description", row.topic);
  putIfSet("Contact", row.contact);
  putIfSet("LoginID", row.login);
  putIfSet("Attendees", row.attendees);
  putIfSet("Notes", row.notes);
  putIfSet("Status", row.status);
  putIfSet("Color", row.color);
  putIfSet("Attendance", row.attendance);
  if (row.id != 0) put("ID", static_cast<long long>(row.id));
  return db.queryValue("INSERT INTO Bookings (" + columns + ") VALUES (" + markers + ") RETURNING ID", values)
      .asInteger();
}

}  // namespace testing_support
