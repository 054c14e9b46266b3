// The equipment rows of a booking.
#include "engine/equipment_store.h"

#include "data/equipment.h"
#include "db/connection.h"
#include "engine/schedule.h"
#include "util/text.h"

namespace engine {

void WriteEquipmentRows(db::Connection& db, std::int64_t bookingId, std::string_view equipment) {
  db.execute("DELETE FROM EquipmentBookings WHERE BookingID=?", {db::Value(bookingId)});
  auto insert = db.prepare("INSERT INTO EquipmentBookings (BookingID,Resource) VALUES (?,?)");
  for (int index = 0;; ++index) {
    const std::string name = util::GetField(equipment, ';', index);
    if (name.empty()) break;
    insert->bind(1, bookingId);
    insert->bind(2, name);
    insert->execute();
  }
}

bool TSchedule::StoreEquipment(std::int64_t bookingId, std::string_view equipment) {
  return data::ReplaceEquipmentBookings(db_, config_, bookingId, equipment);
}

}  // namespace engine
