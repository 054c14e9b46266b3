// The tables of the booking database: columns, types, lengths, keys and indexes, and
// the per-connection scratch table of expanded occurrences.
#pragma once

#include <string_view>
#include <vector>

#include "db/table_spec.h"

namespace db {
class Connection;
}

namespace data {

// The row conditions of the bookings' partial indexes: one-time bookings by resource and
// date, series by resource and end. A query that wants one of these indexes joins the
// condition to its own, word for word.
inline constexpr std::string_view kOneTimeBookings = "Freq='s'";
inline constexpr std::string_view kSeriesBookings = "(Freq<>'s' OR Freq IS NULL)";

// Every stored table in its newest form. Text lengths are the most characters a column
// holds; on every backend a longer text is refused, never cut.
const std::vector<db::TableSpec>& schemaTables();
// The stored table of that name (any letter case), or nullptr.
const db::TableSpec* findSchemaTable(std::string_view name);

// The scratch table "bookingtmp" of expanded occurrences (columns and indexes).
const db::TableSpec& scratchTableSpec();
// Creates the scratch table with its indexes as a temporary table of this connection,
// when the connection does not have it yet. Every connection has its own rows, so two
// sessions of one login never overwrite each other's schedule, and expansions of
// parallel sessions never wait for each other. Throws db::Error.
void createScratchTable(db::Connection& connection);

}  // namespace data
