// The equipment rows of a booking (table EquipmentBookings): read as one list and
// rewritten as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace config {
class TConfig;
}
namespace db {
class Connection;
}

namespace data {

// The equipment resources of a booking joined by ";", in key order; empty when none.
std::string BookingEquipment(db::Connection& db, std::int64_t bookingId);

// Replaces the booking's EquipmentBookings rows with one row per name of `equipment`
// (separated by ";", up to the first empty name), inside the caller's transaction.
// Throws db::Error (a name longer than the column, a database failure).
void writeEquipmentRows(db::Connection& db, std::int64_t bookingId, std::string_view equipment);

// Replaces the booking's equipment rows with the names of `equipment` (separated by
// ";"), in one transaction under the write lock. The names are taken field by field
// until the first empty one: "A;;B" stores only "A". A failure is rolled back and its
// message appended to the error log; it is never thrown. Returns false after a failure,
// so a caller can tell the user that the equipment was not stored.
bool ReplaceEquipmentBookings(db::Connection& db, const config::TConfig& config, std::int64_t bookingId,
                              std::string_view equipment);

}  // namespace data
