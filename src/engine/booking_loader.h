// Loading a stored booking (a row of table Bookings) into a TMeetRec.
#pragma once

#include <optional>

#include <cstdint>
#include <functional>
#include <string_view>

#include "db/value.h"
#include "engine/meet_rec.h"

namespace db {
class Connection;
}

namespace engine {

// The value of a column of the current Bookings row, by column name.
using BookingRow = std::function<db::Value(std::string_view column)>;

// Copies the row into `record`: dates, times, colour and attendance as they are, the
// texts cut to the record's widths, the extension looked up from the contact; the
// equipment is left as it was. A one-time booking ("s") ends on the date of its EndTime.
void LoadMeetRec(db::Connection& db, TMeetRec& record, const BookingRow& row);

// The record of the booking with that ID, with no equipment; none when there is no such booking.
std::optional<TMeetRec> LoadMeetRec(db::Connection& db, std::int64_t bookingId);

}  // namespace engine
