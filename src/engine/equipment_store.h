// Writing the equipment rows of a booking inside the caller's transaction.
#pragma once

#include <cstdint>
#include <string_view>

namespace db {
class Connection;
}

namespace engine {

// Replaces the booking's EquipmentBookings rows with one row per name of `equipment`
// (separated by ";", up to the first empty name). Throws db::Error (a name longer than
// the column, a database failure); the caller's transaction decides what stays.
void WriteEquipmentRows(db::Connection& db, std::int64_t bookingId, std::string_view equipment);

}  // namespace engine
