// Adding conditions and sort columns to statements, and reading their select lists.
#include "util/sql_clause.h"

#include <gtest/gtest.h>

namespace util {
namespace {

// The word AND appears only when both sides hold text, so callers can build up a condition from an
// empty string.
TEST(SqlClause, AndJoin) {
  EXPECT_EQ(AndJoin("", "b=1"), "b=1");
  EXPECT_EQ(AndJoin("a=1", ""), "a=1");
  EXPECT_EQ(AndJoin("", ""), "");
  EXPECT_EQ(AndJoin("a=1", "b=1"), "a=1 AND b=1");
}

// The condition goes in front of the first GROUP BY, HAVING or ORDER BY, or at the end when there
// is none. It opens with WHERE unless the statement has one, in either letter case, and continues
// that with AND otherwise. An empty condition leaves the statement as it was.
TEST(SqlClause, AddCondition) {
  struct Case {
    const char* statement;
    const char* condition;
    const char* expected;
  } cases[] = {
      {"SELECT * FROM Bookings ORDER BY StartDate", "Resource='A'",
       "SELECT * FROM Bookings  WHERE Resource='A' ORDER BY StartDate"},
      {"SELECT * FROM Bookings", "Resource='A'", "SELECT * FROM Bookings WHERE Resource='A'"},
      {"SELECT * FROM Bookings WHERE ID=1", "Resource='A'", "SELECT * FROM Bookings WHERE ID=1 AND Resource='A' "},
      {"SELECT * FROM Bookings where ID=1 order by ID", "x=2",
       "SELECT * FROM Bookings where ID=1  AND x=2 order by ID"},
      {"SELECT Resource, COUNT(*) FROM Bookings GROUP BY Resource HAVING COUNT(*)>1 ORDER BY Resource", "x=2",
       "SELECT Resource, COUNT(*) FROM Bookings  WHERE x=2 GROUP BY Resource HAVING COUNT(*)>1 ORDER BY Resource"},
      {"SELECT Resource FROM Bookings HAVING COUNT(*)>1", "x=2",
       "SELECT Resource FROM Bookings  WHERE x=2 HAVING COUNT(*)>1"},
      {"SELECT * FROM Bookings ORDER BY StartDate", "", "SELECT * FROM Bookings ORDER BY StartDate"},
      {"SELECT * FROM T", "a=1 OR b=2", "SELECT * FROM T WHERE a=1 OR b=2"},     // added as it stands
  };
  // The comparison is exact, so the double blank before an inserted WHERE and the trailing blank
  // after an appended AND are part of the expected result.
  for (const Case& c : cases) EXPECT_EQ(AddCondition(c.statement, c.condition), c.expected) << c.statement;
}

// A further sort column follows the existing ones after a comma and leaves a trailing blank. A
// column that already sorts the statement is not added twice, whatever its letter case, and an
// empty name adds nothing.
TEST(SqlClause, AddOrderBy) {
  struct Case {
    const char* statement;
    const char* column;
    const char* expected;
  } cases[] = {
      {"SELECT * FROM Bookings", "StartDate", "SELECT * FROM Bookings ORDER BY StartDate"},
      {"SELECT * FROM Bookings ORDER BY Resource", "StartDate", "SELECT * FROM Bookings ORDER BY Resource, StartDate "},
      {"SELECT * FROM Bookings order by startdate", "StartDate", "SELECT * FROM Bookings order by startdate"},
      {"SELECT StartDate FROM Bookings ORDER BY Resource", "StartDate",
       "SELECT StartDate FROM Bookings ORDER BY Resource, StartDate "},  // only the ORDER BY part counts
      {"SELECT * FROM Bookings", "", "SELECT * FROM Bookings"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddOrderBy(c.statement, c.column), c.expected) << c.statement;
}

// The list is what stands between SELECT and the first FROM, with the blank before FROM kept,
// hence "Name ".
TEST(SqlClause, SelectList) {
  EXPECT_EQ(SelectList("SELECT B.ID, r.Resource FROM Bookings B"), "B.ID, r.Resource ");
  EXPECT_EQ(SelectList("select Name from Contacts"), "Name ");
  // Without a FROM, the rest of the statement is the list.
  EXPECT_EQ(SelectList("SELECT 1"), "1");
  EXPECT_EQ(SelectList("UPDATE T SET x=1"), "");
  // The first FROM ends the list, so the columns of the inner SELECT are not reached.
  EXPECT_EQ(SelectList("SELECT a FROM (SELECT b FROM T)"), "a ");
}

// The result is the prefix with its dot, in lower case: Bk.ID gives "bk.". It is empty when the
// column stands in the list without a prefix, is missing from the list or has no name. In the
// fourth case B.ResourceType comes first but is passed over, since only its beginning matches.
TEST(SqlClause, ColumnQualifier) {
  struct Case {
    const char* statement;
    const char* column;
    const char* expected;
  } cases[] = {
      {"SELECT B.ID, r.Resource FROM Bookings B JOIN Resources r ON (r.Resource=B.Resource)", "Resource", "r."},
      {"SELECT B.ID,r.Resource FROM Bookings B", "resource", "r."},
      {"SELECT Bk.ID FROM Bookings Bk", "ID", "bk."},
      {"SELECT B.ResourceType, r.Resource FROM X", "Resource", "r."},  // the whole name only
      {"SELECT ID, Resource FROM Bookings", "Resource", ""},
      {"SELECT * FROM Bookings B WHERE B.Resource='A'", "Resource", ""},  // only the select list counts
      {"SELECT B.ID FROM Bookings B", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnQualifier(c.statement, c.column), c.expected) << c.statement;
}

}  // namespace
}  // namespace util
