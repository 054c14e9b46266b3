// SaveBooking: the checks, then the audit row, the booking row, its equipment rows and
// its notices, all in one transaction under the database-wide write lock, so two
// sessions saving overlapping bookings at the same moment can never both pass.
#include "config/config.h"
#include "data/equipment.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "engine/audit.h"
#include "engine/notices.h"
#include "engine/save_checks.h"
#include "engine/schedule.h"
#include "util/translate.h"

namespace engine {
namespace {

// The Bookings columns a save writes, in the order of bookingValues().
constexpr const char* kColumns[] = {"Resource", "StartDate", "StartTime", "EndTime",  "Freq",
                                    "Description", "Contact", "Notes", "Attendees", "LoginID",
                                    "EndDate", "Catering", "Status", "Color", "Attendance"};

std::vector<db::Value> bookingValues(const TSchedule& engine) {
  const TMeetRec& b = engine.MeetRec;
  return {engine.Resource, b.StartDate,  b.StartTime, b.EndTime,  b.Freq.str(),
          b.Topic.str(),   b.Contact.str(), b.Notes.str(), b.Attendees, b.LoginID.str(),
          b.EndDate,       b.Catering.str(), b.Status.str(), b.Color, b.Attendance};
}

std::int64_t insertBooking(db::Connection& db, const TSchedule& engine) {
  std::string names, markers;
  for (const char* column : kColumns) {
    names += names.empty() ? "" : ",";
    markers += markers.empty() ? "?" : ",?";
    names += column;
  }
  return db.queryValue("INSERT INTO Bookings (" + names + ") VALUES (" + markers + ") RETURNING ID",
                       bookingValues(engine))
      .asInteger();
}

void updateBooking(db::Connection& db, const TSchedule& engine, std::int64_t id) {
  std::string assignments;
  for (const char* column : kColumns) assignments += std::string(assignments.empty() ? "" : ",") + column + "=?";
  std::vector<db::Value> values = bookingValues(engine);
  values.emplace_back(id);
  db.execute("UPDATE Bookings SET " + assignments + " WHERE ID=?", values);
}

}  // namespace

bool TSchedule::SaveBooking() {
  Message.clear();
  CapacityRefused = false;
  // The checks of the booking's own fields run before the lock, so that a refused booking
  // never holds up another user's save.
  if (auto refusal = refusalBeforeLock(*this)) {
    Message = std::move(*refusal);
    return false;
  }
  db::Transaction transaction(db_, db::Transaction::Kind::kWrite);
  if (auto refusal = conflictRefusal(*this)) {
    Message = std::move(*refusal);
    transaction.rollback();
    return false;
  }

  // From here on the booking is written. A write the database refuses (a full disk, files
  // that cannot be written) leaves nothing of it, and the person is told it was not saved.
  try {
    if (MeetRec.LoginID.empty()) MeetRec.LoginID = "unknown";
    composeRequestNotices(*this);
    const bool change = config_.BookingAction == "E";
    WriteAudit(change ? AuditAction::kChanged : AuditAction::kAdded);

    std::int64_t id = 0;
    if (change && !db_.queryValue("SELECT ID FROM Bookings WHERE ID=?", {db::Value(EditID)}).isNull()) {
      try {
        updateBooking(db_, *this, EditID);
      } catch (const db::Error& refused) {
        Message = refused.what();
        transaction.rollback();
        return false;
      }
      id = EditID;
    } else {
      // Also for a change of a booking deleted meanwhile: the booking is stored anew.
      id = insertBooking(db_, *this);
    }

    try {
      data::writeEquipmentRows(db_, id, MeetRec.Equipment);
    } catch (const db::Error& failure) {
      transaction.rollback();
      config_.AppendErrorLog(failure.what());
      Message = util::TranslateText("The booking was not saved because its equipment could not be stored:") + " " +
                failure.what();
      return false;
    }

    composeSavedNotices(*this);
    transaction.commit();
  } catch (const db::Error& failure) {
    const std::string saying = util::TranslateText("The booking could not be saved:") + " ";
    throw db::Error(failure.kind(), saying + failure.what(), saying + failure.reason());
  }
  config_.BookingAction = "N";
  return true;
}

}  // namespace engine
