// OpenTable and OpenAllTables.
#include "session/open_table.h"

#include "db/error.h"
#include "db/table.h"
#include "session/user_session.h"
#include "util/files.h"

namespace session {

// Opens table objects and turns failures into operator messages instead of exceptions, so a caller
// cannot tell from the result that an open failed. Damage reported by the database leads to a
// repair attempt on the given connection. OpenAllTables applies this to the session's tables one
// by one, so one that fails to open does not stop the rest.
bool OpenTable(db::Connection& connection, db::Table& table) {
  // Read before open(), which changes the state being reported.
  const bool wasClosed = !table.active();
  try {
    table.open();
  } catch (const db::Error& error) {
    if (!error.isCorrupt()) {
      util::showOperatorMessage(error.what(), "Error");
      return wasClosed;
    }
    try {
      // There is no second open() after the repair, so the table stays closed until a later call.
      connection.repairTable(table.name());
    } catch (const std::exception& repairError) {
      util::showOperatorMessage(repairError.what(), "Error");
    }
  } catch (const std::exception& error) {
    util::showOperatorMessage(error.what(), "Error");
  }
  return wasClosed;
}

void OpenAllTables(TIWUserSession& session) {
  db::Table* tables[] = {&session.tblArchive,          &session.tblAudit,     &session.tblBookings,
                         &session.tblBookingTmp,       &session.tblCategories, &session.tblContacts,
                         &session.tblEquipmentBookings, &session.tblRAAG,     &session.tblRecur,
                         &session.tblRecurArc,         &session.tblResources, &session.tblResourcesUnavailable,
                         &session.tblSecure,           &session.tblStatus,    &session.tblTopics,
                         &session.tblUsers,            &session.tblWaitingList};
  for (db::Table* table : tables) OpenTable(*session.DB, *table);
}

}  // namespace session
