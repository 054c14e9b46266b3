// The stored bookings a calendar feed writes: each booking once, its series kept whole as
// its code and dates, with its cancelled dates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"

namespace db {
class Connection;
}

namespace engine {

struct StoredBooking {
  std::int64_t id = 0;
  std::string resource;
  std::string code;  // Freq
  util::Date startDate;
  util::Date seriesEnd;  // EndDate; StartDate for a one-time booking
  util::Time start;      // times of day in whole minutes, as the expansion takes them
  util::Time end;
  int extraDays = 0;  // 1 when it ends past midnight
  std::string topic;
  std::string contact;
  std::string loginId;
  std::string notes;
  std::string status;
  std::vector<util::Date> cancelled;  // every cancelled date of the booking, ascending
};

// The bookings of `resources` that can occur from `from` to `to` (inclusive), as the
// expansion selects them: one-time bookings starting in the period, series starting by `to`
// whose EndDate is `from` or later (or none). Bookings with an invalid code or unreadable
// times are left out, as the expansion leaves them out. Ordered by resource, start and ID.
std::vector<StoredBooking> bookingsOfResources(db::Connection& db, std::span<const std::string> resources,
                                               util::Date from, util::Date to);

// The names of the contacts linked to a login (Contacts.LoginID).
std::vector<std::string> contactsOfLogin(db::Connection& db, std::string_view loginId);

}  // namespace engine
