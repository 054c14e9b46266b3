// Opening a session's table objects before they are searched, with the repair of a
// damaged table on the way.
#pragma once

namespace db {
class Connection;
class Table;
}  // namespace db

namespace session {

class TIWUserSession;

// Opens `table` when it is closed. When the database reports the table damaged, repairs it
// on `connection` and leaves it closed for this call (the next call opens the repaired
// table); any other failure is shown to the server operator titled "Error" and leaves it
// closed. Returns true when the table was closed before the call, whatever the outcome;
// false when it was open already (its current row is kept then).
bool OpenTable(db::Connection& connection, db::Table& table);

// OpenTable on every table object of the session.
void OpenAllTables(TIWUserSession& session);

}  // namespace session
