// One occurrence versus the whole series: cancelling, replacing and deleting in one
// transaction each.
#include "engine/detach_occurrence.h"

#include <algorithm>
#include <vector>

#include "db/connection.h"
#include "db/transaction.h"
#include "engine/booking_loader.h"
#include "engine/conflicts.h"
#include "engine/schedule.h"
#include "util/translate.h"

namespace engine {
namespace {

using util::Date;

std::vector<Date> cancelledDatesOf(db::Connection& db, std::int64_t bookingId) {
  std::vector<Date> dates;
  auto query = db.prepare("SELECT RecurDate FROM Recur WHERE ID=?");
  query->bind(1, bookingId);
  while (query->step()) dates.push_back(query->column(0).asDate());
  std::sort(dates.begin(), dates.end());
  return dates;
}

// The live occurrences of the stored booking; empty when it is no longer there.
std::vector<Date> liveOccurrences(db::Connection& db, std::int64_t bookingId) {
  const std::optional<TMeetRec> stored = LoadMeetRec(db, bookingId);
  if (!stored) return {};
  const std::vector<Date> cancelled = cancelledDatesOf(db, bookingId);
  return bookingOccurrences(stored->Freq.str(), stored->StartDate, stored->EndDate, cancelled);
}

}  // namespace

bool isLiveOccurrence(TSchedule& engine, const DetachedOccurrence& occurrence) {
  const std::vector<Date> live = liveOccurrences(engine.connection(), occurrence.bookingId);
  return std::binary_search(live.begin(), live.end(), occurrence.date);
}

bool detachOccurrence(TSchedule& engine, const DetachedOccurrence& occurrence,
                      const std::function<std::string()>& replace) {
  db::Connection& db = engine.connection();
  engine.Message.clear();
  db::Transaction transaction(db, db::Transaction::Kind::kWrite);
  const std::vector<Date> live = liveOccurrences(db, occurrence.bookingId);
  if (!std::binary_search(live.begin(), live.end(), occurrence.date)) {
    transaction.rollback();
    engine.Message = util::TranslateText("This appointment no longer exists.");
    return false;
  }
  db.execute("INSERT INTO Recur (ID, RecurDate) VALUES (?, ?)",
             {db::Value(occurrence.bookingId), db::Value(occurrence.date)});
  // The replacement runs while the booking is still stored: it reads what belongs to the
  // series (its equipment above all) to carry it over, and the occurrence it stands in for
  // is already cancelled, so the two never conflict.
  if (replace) {
    std::string refusal = replace();
    if (!refusal.empty()) {
      transaction.rollback();
      engine.Message = std::move(refusal);
      return false;
    }
  }
  if (live.size() == 1) {
    // That was the last occurrence left: the booking goes, with everything kept under its ID.
    engine.DeleteCancelledOccurrences(occurrence.bookingId);
    db.execute("DELETE FROM EquipmentBookings WHERE BookingID=?", {db::Value(occurrence.bookingId)});
    db.execute("DELETE FROM Bookings WHERE ID=?", {db::Value(occurrence.bookingId)});
  }
  transaction.commit();
  return true;
}

bool deleteSeries(TSchedule& engine, std::int64_t bookingId) {
  db::Transaction transaction(engine.connection(), db::Transaction::Kind::kWrite);
  engine.DeleteCancelledOccurrences(bookingId);
  if (!engine.DeleteBooking(bookingId)) {
    transaction.rollback();
    return false;
  }
  transaction.commit();
  return true;
}

}  // namespace engine
