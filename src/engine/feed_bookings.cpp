// Reading the bookings of a calendar feed.
#include "engine/feed_bookings.h"

#include <algorithm>
#include <map>

#include "data/schema.h"
#include "db/connection.h"
#include "db/statement.h"
#include "engine/recurrence.h"
#include "engine/stored_values.h"

namespace engine {
namespace {

using util::Date;

// Resources bound per statement: well below every database's limit on parameters.
constexpr std::size_t kResourcesPerQuery = 200;

// Cuts the seconds off, so 09:30:45 becomes 09:30.
util::Time wholeMinute(util::Time time) { return util::Time::fromHms(time.hour(), time.minute()); }

// Appends to `out` the bookings of one group of resources that can occur in the period. The caller
// keeps each group within the parameter limit and makes sure it is not empty, since an empty group
// would give "IN ()".
void readChunk(db::Connection& db, std::span<const std::string> resources, Date from, Date to,
               std::vector<StoredBooking>& out) {
  std::string in;
  // One placeholder per resource: three resources give "?,?,?". The values are bound, never put
  // into the SQL text.
  for (std::size_t i = 0; i < resources.size(); ++i) in += i == 0 ? "?" : ",?";
  const std::string sql =
      "SELECT ID,Resource,Freq,StartDate,StartTime,EndTime,EndDate,Description,Contact,LoginID,Notes,Status "
      "FROM Bookings WHERE Resource IN (" +
      in + ") AND ((" + std::string(data::kOneTimeBookings) + " AND StartDate>=? AND StartDate<=?) OR (" +
      std::string(data::kSeriesBookings) +
      " AND (StartDate<=? OR StartDate IS NULL) AND (EndDate>=? OR EndDate IS NULL)))";
  auto query = db.prepare(sql);
  int position = 1;
  for (const std::string& resource : resources) query->bind(position++, db::Value(resource));
  // The dates follow the resources in the order of the SQL's question marks: from and to for
  // one-time bookings, then to and from for series, whose test is that they start by `to` and end
  // at `from` or later.
  query->bind(position++, db::Value(from));
  query->bind(position++, db::Value(to));
  query->bind(position++, db::Value(to));
  query->bind(position++, db::Value(from));
  while (query->step()) {
    StoredBooking booking;
    booking.code = query->column(2).asText();
    const std::optional<Date> startDate = storedDate(query->column(3));
    const std::optional<util::DateTime> start = storedDateTime(query->column(4));
    const std::optional<util::DateTime> end = storedDateTime(query->column(5));
    // One unreadable row is skipped and the rest are still read. An unreadable series end does not
    // drop the row; it counts as no end.
    if (!IsValidFreq(booking.code) || !startDate || !start || !end) continue;
    booking.id = query->column(0).asInteger();
    booking.resource = query->column(1).asText();
    booking.startDate = *startDate;
    // A one-time booking ends on its start date whatever EndDate holds. A series without a
    // readable EndDate gets kPastLastDate, so later comparisons need no case for a missing end.
    booking.seriesEnd = booking.code == "s" ? *startDate : storedDate(query->column(6)).value_or(kPastLastDate);
    booking.start = wholeMinute(start->time());
    booking.end = wholeMinute(end->time());
    // Compared before the seconds are cut: 22:00 to 01:00 gives 1, while equal times give 0 and
    // stay on the same day.
    booking.extraDays = end->time() < start->time() ? 1 : 0;
    booking.topic = query->column(7).asText();
    booking.contact = query->column(8).asText();
    booking.loginId = query->column(9).asText();
    booking.notes = query->column(10).asText();
    booking.status = query->column(11).asText();
    out.push_back(std::move(booking));
  }
}

}  // namespace

std::vector<StoredBooking> bookingsOfResources(db::Connection& db, std::span<const std::string> resources, Date from,
                                               Date to) {
  std::vector<StoredBooking> bookings;
  // 450 resources are read as groups of 200, 200 and 50; no resources means no query at all.
  for (std::size_t first = 0; first < resources.size(); first += kResourcesPerQuery) {
    readChunk(db, resources.subspan(first, std::min(kResourcesPerQuery, resources.size() - first)), from, to, bookings);
  }
  if (bookings.empty()) return bookings;
  // The pointers go into `bookings`, so it must not grow or be reordered while they are in use.
  // That is why the sort waits until the cancelled dates are attached.
  std::map<std::int64_t, StoredBooking*> byId;
  for (StoredBooking& booking : bookings) byId[booking.id] = &booking;
  // Cancelled dates of every booking, in one read: a feed keeps the series whole, so the
  // dates outside its period count too.
  auto recur = db.prepare("SELECT ID,RecurDate FROM Recur ORDER BY ID,RecurDate");
  while (recur->step()) {
    const auto found = byId.find(recur->column(0).asInteger());
    // Recur is read whole, so rows of bookings outside this result turn up and are passed over.
    if (found == byId.end()) continue;
    // The query's order by date is what leaves each `cancelled` list ascending.
    if (const std::optional<Date> date = storedDate(recur->column(1))) found->second->cancelled.push_back(*date);
  }
  // The ID settles ties, so bookings of one resource with the same date and time keep the same
  // order from one call to the next.
  std::sort(bookings.begin(), bookings.end(), [](const StoredBooking& a, const StoredBooking& b) {
    if (a.resource != b.resource) return a.resource < b.resource;
    if (a.startDate != b.startDate) return a.startDate < b.startDate;
    if (a.start != b.start) return a.start < b.start;
    return a.id < b.id;
  });
  return bookings;
}

// A login may have several contacts or none; the names come in whatever order the database returns
// them.
std::vector<std::string> contactsOfLogin(db::Connection& db, std::string_view loginId) {
  auto query = db.prepare("SELECT Name FROM Contacts WHERE LoginID=?");
  query->bind(1, db::Value(std::string(loginId)));
  std::vector<std::string> names;
  while (query->step()) names.push_back(query->column(0).asText());
  return names;
}

}  // namespace engine
