// Marks of change: a token that every change to the bookings' series replaces, so that
// what is kept of them in memory can be checked against the database in one read.
#pragma once

#include <cstdint>
#include <optional>

namespace db {
class Connection;
}

namespace data {

// Creates the table of marks, its row for the series and the triggers that keep it, or
// puts back what is missing of them. Runs inside a write transaction.
void createChangeMarks(db::Connection& connection);

// The token of the bookings' series, as the connection's transaction sees it: it changes
// with every insert, update and delete of a booking that is (or was) a series, made by
// any connection, and stays the same otherwise. None when the database has no marks.
std::optional<std::int64_t> seriesChangeToken(db::Connection& connection);

}  // namespace data
