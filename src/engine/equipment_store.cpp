// The equipment rows of a booking.

#include "data/equipment.h"
#include "engine/schedule.h"

namespace engine {

bool TSchedule::StoreEquipment(std::int64_t bookingId, std::string_view equipment) {
  return data::ReplaceEquipmentBookings(db_, config_, bookingId, equipment);
}

}  // namespace engine
