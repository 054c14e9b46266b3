// Merging conditions and sort columns into SQL statement texts, and reading a
// statement's select list. Pure text work: the caller owns what the texts mean.
#pragma once

#include <string>
#include <string_view>

namespace util {

// The other condition when one is empty, else first + " AND " + second (no brackets added).
std::string AndJoin(std::string_view first, std::string_view second);

// The statement with `condition` added to its WHERE clause, unchanged without a condition.
// The first "WHERE ", "GROUP BY ", "HAVING " and "ORDER BY " are looked for without
// regard to case; the condition goes before GROUP BY, else HAVING, else ORDER BY, else
// at the end, joined by " AND " when there is a WHERE and by " WHERE " otherwise, and
// followed by a blank when text follows it. The condition is added as it stands, so a
// condition holding OR should come in brackets.
// AddCondition("SELECT * FROM Bookings ORDER BY StartDate", "Resource='A'") gives
// "SELECT * FROM Bookings  WHERE Resource='A' ORDER BY StartDate".
std::string AddCondition(std::string_view statement, std::string_view condition);

// The statement ordered by `column` as well, unchanged without a column. When it has an
// "ORDER BY " whose rest already names the column (both without regard to case) it stays
// as it is; otherwise ", " + column + " " is appended to its ORDER BY, or " ORDER BY " +
// column added when it has none.
std::string AddOrderBy(std::string_view statement, std::string_view column);

// The text after the first "SELECT " up to the next "FROM" (both without regard to case),
// in the statement's own letter case; up to the end when no FROM follows; empty when
// there is no "SELECT ".
std::string SelectList(std::string_view statement);

// The table qualifier of `column` in the statement's select list, lower-cased with its
// dot: "r." for the column Resource in "SELECT B.ID, r.Resource FROM ...". It runs from
// after the blank or comma before the first ".column" (the column's whole name, without
// regard to case) up to and including the dot. Empty when the column is not qualified there.
std::string ColumnQualifier(std::string_view statement, std::string_view column);

}  // namespace util
