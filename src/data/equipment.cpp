// Reading and rewriting a booking's equipment rows.
#include "data/equipment.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "config/config.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "util/text.h"

namespace data {

// Reads a booking's equipment as one joined text and stores such a text back as rows. Storing
// deletes the old rows before it inserts the new ones, so both steps must share a transaction, or
// a failed insert would leave the booking with part of its list. ReplaceEquipmentBookings opens
// that transaction itself, while writeEquipmentRows relies on its caller for it.
std::string BookingEquipment(db::Connection& db, std::int64_t bookingId) {
  auto query = db.prepare("SELECT Resource FROM EquipmentBookings WHERE BookingID=?");
  query->bind(1, bookingId);
  std::vector<std::string> names;
  while (query->step()) names.push_back(query->column(0).asText());
  std::sort(names.begin(), names.end());  // the key order: booking, then resource
  std::string joined;
  for (const std::string& name : names) joined = util::JoinWith(joined, ";", name);
  return joined;
}

void writeEquipmentRows(db::Connection& db, std::int64_t bookingId, std::string_view equipment) {
  db.execute("DELETE FROM EquipmentBookings WHERE BookingID=?", {db::Value(bookingId)});
  auto insert = db.prepare("INSERT INTO EquipmentBookings (BookingID,Resource) VALUES (?,?)");
  for (int index = 0;; ++index) {
    const std::string name = util::GetField(equipment, ';', index);
    // The delete has already run, so an empty text leaves the booking with no rows.
    if (name.empty()) break;
    insert->bind(1, bookingId);
    insert->bind(2, name);
    insert->execute();
  }
}

bool ReplaceEquipmentBookings(db::Connection& db, const config::TConfig& config, std::int64_t bookingId,
                              std::string_view equipment) {
  try {
    db::Transaction transaction(db, db::Transaction::Kind::kWrite);
    writeEquipmentRows(db, bookingId, equipment);
    transaction.commit();
    return true;
  } catch (const std::exception& error) {
    // The transaction object lives inside the try block, so it is already destroyed when the
    // message is logged.
    config.AppendErrorLog(error.what());
    return false;
  }
}

}  // namespace data
