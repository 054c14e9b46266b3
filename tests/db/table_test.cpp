// Table objects: order, ranges, filters, find-by-key and writing rows, on every backend.
#include "db/table.h"

#include <gtest/gtest.h>

#include "db/error.h"
#include "sample_tables_fixture.h"
#include "support/test_database.h"

namespace {

using db::Table;
using db::Value;
using util::Date;

const Date kDay = Date::fromYmd(2008, 3, 7);

// Runs each test against a database that gets its own sample tables through the same connection
// the Table objects use, so plain SQL on that connection sees what a Table has posted.
class TableTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so without this check the tables
    // would be created on a backend that was just skipped.
    if (IsSkipped()) return;
    db_tests::createSampleTables(connection());
  }
  // Appends an item through a table object; returns its identifier.
  std::int64_t addItem(Table& items, const std::string& name, Date day) {
    items.append();
    items.setField("Name", Value(name));
    items.setField("day", Value(day));
    items.post();
    // After post() the new row is the current one, so this reads the identifier the database gave
    // it.
    return items.field("ID").asInteger();
  }
  // Walks from the first row to eof in the order, range and filter now in force. The caller's
  // cursor is moved and ends on the last row.
  std::vector<std::string> names(Table& table) {
    std::vector<std::string> seen;
    for (table.first(); !table.eof(); table.next()) seen.push_back(table.field("Name").asText());
    return seen;
  }
  std::int64_t count(const std::string& sql) { return connection().queryValue(sql).asInteger(); }
};

TEST_P(TableTest, OpensByNameInAnyCaseAndRefusesUnknownTables) {
  Table items(connection(), "ITEMS");
  items.open();
  EXPECT_TRUE(items.active());
  // The name may come back in the database's own case, which differs by backend, so case is
  // ignored.
  EXPECT_TRUE(db::equalsIgnoreCase(items.name(), "Items"));
  EXPECT_TRUE(items.isEmpty());
  EXPECT_TRUE(items.eof());
  EXPECT_TRUE(items.bof());

  // The whole text must be treated as one table name. Had any of it run as SQL, Items would be
  // gone and the tableExists check below would fail.
  Table missing(connection(), "Items; DROP TABLE Items");
  try {
    missing.open();
    FAIL() << "opened a table that does not exist";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::kNoSuchObject);
    EXPECT_NE(std::string(e.what()).find("Items; DROP TABLE Items"), std::string::npos);
  }
  EXPECT_TRUE(connection().tableExists("Items"));
  EXPECT_THROW(items.field("NoSuchColumn"), db::Error);
}

TEST_P(TableTest, AppendReadsBackIdentityAndDefaults) {
  Table items(connection(), "Items");
  items.open();
  const auto first = addItem(items, "a", kDay);
  const auto second = addItem(items, "b", kDay);
  EXPECT_GT(second, first);
  EXPECT_EQ(items.field("Quantity"), Value(7));  // the column's default
  EXPECT_TRUE(items.field("Clock").isNull());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE ID = " + std::to_string(second) + " AND Name = 'b'"), 1);
  // Identifiers are never handed out twice, even after the newest row is deleted.
  items.deleteRow();
  // The cursor stood on "b", so the deleted row held the highest identifier. Numbering by "highest
  // left plus one" could hand out `second` again, which this comparison refuses.
  EXPECT_GT(addItem(items, "c", kDay), second);
}

TEST_P(TableTest, WalksRowsInIndexOrderWithRangesAndFilters) {
  Table items(connection(), "Items");
  items.open();
  addItem(items, "d", kDay.addDays(2));
  addItem(items, "a", kDay.addDays(1));
  addItem(items, "c", kDay);
  addItem(items, "b", kDay.addDays(1));
  EXPECT_EQ(names(items), (std::vector<std::string>{"d", "a", "c", "b"}));  // primary key order
  items.useIndex("day");
  EXPECT_EQ(names(items), (std::vector<std::string>{"c", "a", "b", "d"}));
  // Both bounds are inclusive: with the same day as lower and upper bound, the two rows of that
  // day are still found.
  items.setRange({"Day"}, {Value(kDay.addDays(1))}, {Value(kDay.addDays(1))});
  EXPECT_EQ(names(items), (std::vector<std::string>{"a", "b"}));
  // The bounds compare as a pair, day first and name only within equal days: from (March 7, "b")
  // to (March 8, "a"). "c" on March 7 lies after the lower bound, "a" on March 8 equals the upper
  // one and "b" on March 8 is past it. Testing each column by itself would find nothing, as no
  // name lies between "b" and "a".
  items.setRange({"Day", "Name"}, {Value(kDay), Value("b")}, {Value(kDay.addDays(1)), Value("a")});
  EXPECT_EQ(names(items), (std::vector<std::string>{"c", "a"}));
  items.cancelRange();
  items.setFilter("Name <> ?", {Value("c")});
  // Dropping the range keeps the index: by day the rows are "a", "b", "d", while by primary key
  // "d" would come first.
  EXPECT_EQ(names(items), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(items.recordCount(), 3u);
  items.clearFilter();
  EXPECT_THROW(items.useIndex("NoSuchIndex"), db::Error);
  EXPECT_THROW(items.setRange({"NoSuchColumn"}, {Value(1)}, {Value(2)}), db::Error);
}

TEST_P(TableTest, CursorEndsBehaveAtBothEnds) {
  Table items(connection(), "Items");
  items.open();
  addItem(items, "a", kDay);
  addItem(items, "b", kDay);
  items.first();
  EXPECT_TRUE(items.bof());
  EXPECT_FALSE(items.eof());
  // Moving back from the first row stays on it, and the row remains readable.
  items.prior();
  EXPECT_TRUE(items.bof());
  EXPECT_EQ(items.field("Name"), Value("a"));
  items.next();
  EXPECT_FALSE(items.eof());
  EXPECT_EQ(items.field("Name"), Value("b"));
  // Only a step past the last row sets eof here, and "b" stays current. That is why a loop that
  // tests eof before each next() still visits the last row.
  items.next();
  EXPECT_TRUE(items.eof());
  EXPECT_EQ(items.field("Name"), Value("b"));
  items.last();
  // Unlike arriving on the last row with next(), last() reports eof at once, so a forward loop
  // started after it would not run.
  EXPECT_TRUE(items.eof());
  EXPECT_FALSE(items.bof());
}

TEST_P(TableTest, FindKeyReadsFreshRowsOfThatKey) {
  Table items(connection(), "Items");
  items.open();
  const auto id = addItem(items, "a", kDay);
  addItem(items, "b", kDay);
  // Changed by plain SQL behind the table's back, so the new name can only be seen if findKey
  // reads the row from the database.
  connection().execute("UPDATE Items SET Name = 'changed' WHERE ID = ?", {Value(id)});
  ASSERT_TRUE(items.findKey({Value(id)}));
  EXPECT_EQ(items.field("Name"), Value("changed"));
  EXPECT_EQ(items.recordCount(), 1u);
  EXPECT_FALSE(items.findKey({Value(id + 100)}));
  // A failed search leaves no current row, rather than keeping the one found before.
  EXPECT_THROW(items.field("Name"), db::Error);
  items.first();  // back to the whole table
  EXPECT_EQ(items.recordCount(), 2u);
  items.useIndex("Day");
  // Both rows share the day, so the second key value has to pick "b".
  ASSERT_TRUE(items.findKey({Value(kDay), Value("b")}));
  EXPECT_EQ(items.field("Name"), Value("b"));
}

TEST_P(TableTest, EditPostCancelAndDelete) {
  Table items(connection(), "Items");
  items.open();
  const auto id = addItem(items, "a", kDay);
  addItem(items, "b", kDay);
  ASSERT_TRUE(items.findKey({Value(id)}));
  items.edit();
  items.setField("Name", Value("edited"));
  items.setField("Flag", Value(true));
  EXPECT_EQ(items.field("Name"), Value("edited"));
  // Moving on with an edit pending is refused, so the typed values are neither saved nor lost
  // unnoticed.
  EXPECT_THROW(items.next(), db::Error);  // post or cancel first
  items.post();
  EXPECT_EQ(items.state(), Table::State::kBrowse);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Name = 'edited' AND Flag = " +
                  connection().dialect().boolean(true)),
            1);
  items.edit();
  items.setField("Name", Value("not saved"));
  items.cancel();
  EXPECT_EQ(items.field("Name"), Value("edited"));
  EXPECT_THROW(items.setField("Name", Value("x")), db::Error);  // not editing
  items.deleteRow();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 1);
  // Row "b" is still stored, but findKey had narrowed the table to the one row now deleted, so
  // there is no current row to read.
  EXPECT_THROW(items.field("Name"), db::Error);
}

TEST_P(TableTest, ATooLongTextIsRefusedBeforeAnythingIsWritten) {
  Table items(connection(), "Items");
  items.open();
  items.append();
  // The width counts characters: this name is 10 characters but 20 bytes, so a check on the byte
  // length would refuse it.
  items.setField("Name", Value("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
  items.post();  // ten characters of two bytes each fit
  items.append();
  items.setField("Name", Value("elevenchars"));
  try {
    items.post();
    FAIL() << "an eleven-character name was posted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::kTooLong);
    const std::string message = db::lowerAscii(e.what());  // names as stored: PostgreSQL's are lower case
    EXPECT_NE(message.find("items"), std::string::npos) << message;
    EXPECT_NE(message.find("name"), std::string::npos) << message;
    EXPECT_NE(message.find("10"), std::string::npos) << message;
  }
  // A refused post keeps the new row pending, so its values can be corrected and posted again;
  // cancel() is what discards it.
  EXPECT_EQ(items.state(), Table::State::kInsert);
  items.cancel();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 1);
}

TEST_P(TableTest, RefreshSeesOtherConnectionsAndKeepsTheCurrentRow) {
  Table items(connection(), "Items");
  items.open();
  addItem(items, "a", kDay);
  const auto id = addItem(items, "b", kDay);
  auto other = database().connect();
  other->execute("INSERT INTO Items (Name) VALUES ('c')");
  items.first();
  ASSERT_TRUE(items.findKey({Value(id)}));
  // findKey had narrowed the table to one row. The refresh brings back the whole table, including
  // the other connection's row, and stays on "b".
  items.refresh();
  EXPECT_EQ(items.recordCount(), 3u);
  EXPECT_EQ(items.field("Name"), Value("b"));
}

TEST_P(TableTest, SavingARowDeletedElsewhereFailsClearly) {
  Table items(connection(), "Items");
  items.open();
  const auto id = addItem(items, "a", kDay);
  database().connect()->execute("DELETE FROM Items WHERE ID = ?", {Value(id)});
  // The table still holds the row it read, so editing works; only post() finds that there is no
  // stored row left to update.
  items.edit();
  items.setField("Name", Value("late"));
  EXPECT_THROW(items.post(), db::Error);
  EXPECT_EQ(items.state(), Table::State::kEdit);
  items.cancel();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 0);
}

TEST_P(TableTest, RowsOfATableWithoutKeyAreToldApartForEditsAndDeletes) {
  Table notes(connection(), "notes");
  notes.open();
  // Two of the three rows are equal in each column set here, so column values alone cannot tell
  // them apart.
  for (const char* owner : {"x", "x", "y"}) {
    notes.append();
    notes.setField("Owner", Value(owner));
    notes.setField("Body", Value("same"));
    notes.post();
  }
  notes.first();
  notes.next();  // the second of two identical rows
  notes.edit();
  notes.setField("Body", Value("changed"));
  notes.post();
  notes.edit();  // and again: the row is still found after its first change
  notes.setField("Owner", Value("z"));
  notes.post();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Owner = 'z' AND Body = 'changed'"), 1);
  // The identical first row must be untouched; an update that matched on the column values would
  // have changed both.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Owner = 'x' AND Body = 'same'"), 1);
  notes.first();
  notes.deleteRow();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Owner = 'x'"), 0);
}

QUORVAL_ON_ALL_BACKENDS(TableTest);

}  // namespace
