// The data manager's table browsing on every database: pages and positions in key order,
// neighbours, and rows written and deleted by their key or row identity.
#include "data/table_browser.h"

#include <gtest/gtest.h>

#include "data/migrations.h"
#include "db/error.h"
#include "pages/data_manager/field_text.h"
#include "support/test_database.h"

namespace data {
namespace {

// A parameterised suite: each TEST_P runs once for each database that the macro at the end of the
// file names. The expectations therefore have to hold on all of them, including those that fold
// names to lower case or order text differently by default.
class TableBrowserTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base class returns from its own SetUp but not from this one. Without this
    // check the migration would go on in a test already marked as skipped.
    if (IsSkipped()) return;
    data::migrate(connection());
  }
  // Cuts one column out of the rows, so that a whole page can be compared with a list of strings
  // in order.
  static std::vector<std::string> texts(const std::vector<BrowsedRow>& rows, std::size_t column) {
    std::vector<std::string> values;
    for (const BrowsedRow& row : rows) values.push_back(row.values[column].asText());
    return values;
  }
};

TEST_P(TableBrowserTest, PagesPositionsAndNeighboursFollowTheKey) {
  // The names go in unsorted and in mixed case. In byte order capitals come before small letters,
  // so the table reads Bob, Carl, Dora, Eve, ann.
  for (const char* name : {"Dora", "ann", "Bob", "Carl", "Eve"}) {
    connection().execute("INSERT INTO Contacts (Name, EMail) VALUES (?, ?)", {name, std::string(name) + "@x"});
  }
  // The table is asked for in lower case and found anyway. The browser then takes on the name as
  // the connection reports it, which is why the next line compares against that and not a literal.
  TableBrowser contacts(connection(), "contacts");
  EXPECT_EQ(contacts.name(), connection().table("Contacts").name);
  EXPECT_FALSE(contacts.usesRowIdentity());
  EXPECT_EQ(contacts.rowCount(), 5);
  const std::size_t name = *contacts.columnIndex("NAME");
  // Key order is the byte order of the names.
  EXPECT_EQ(texts(contacts.page(0, 2), name), (std::vector<std::string>{"Bob", "Carl"}));
  // The page starts at offset 3 and asks for 10 rows. It gets the two that are left, without
  // padding or an error.
  EXPECT_EQ(texts(contacts.page(3, 10), name), (std::vector<std::string>{"Eve", "ann"}));
  EXPECT_EQ(contacts.first()->values[name].asText(), "Bob");
  EXPECT_EQ(contacts.last()->values[name].asText(), "ann");
  const RowKey carl{db::Value("Carl")};
  // Positions count from 0, so Carl, second in key order, is at 1.
  EXPECT_EQ(contacts.position(carl), 1);
  EXPECT_EQ(contacts.after(carl)->values[name].asText(), "Dora");
  EXPECT_EQ(contacts.before(carl)->values[name].asText(), "Bob");
  EXPECT_FALSE(contacts.before(RowKey{db::Value("Bob")}).has_value());
  EXPECT_FALSE(contacts.after(RowKey{db::Value("ann")}).has_value());
  // A gone row still has neighbours.
  EXPECT_TRUE(contacts.remove(carl));
  // Removing a row that is no longer there reports false and does not throw.
  EXPECT_FALSE(contacts.remove(carl));
  EXPECT_FALSE(contacts.find(carl).has_value());
  // The neighbour is found by comparing keys, not by first locating the row, so Dora still follows
  // the deleted Carl.
  EXPECT_EQ(contacts.after(carl)->values[name].asText(), "Dora");
}

TEST_P(TableBrowserTest, RowsAreWrittenByKeyAndAKeyMayChange) {
  TableBrowser contacts(connection(), "Contacts");
  // Insert returns the key of the new row, and update returns the key the row has afterwards.
  // After a change to a key column, go on with the returned key, as the old one no longer finds
  // the row.
  const RowKey amy = contacts.insert({{"Name", db::Value("Amy")}, {"Phone", db::Value("123")}});
  EXPECT_EQ(amy, RowKey{db::Value("Amy")});
  // A value that would change what the statement does is stored as it is.
  const RowKey renamed = contacts.update(amy, {{"Name", db::Value("Amy'); DROP TABLE Contacts; --")}});
  EXPECT_EQ(renamed, RowKey{db::Value("Amy'); DROP TABLE Contacts; --")});
  const auto row = contacts.find(renamed);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->values[*contacts.columnIndex("Phone")].asText(), "123");
  // The row left this key when it was renamed. An update that finds no row throws, unlike a
  // remove, which returns false.
  EXPECT_THROW(contacts.update(amy, {{"Phone", db::Value("9")}}), db::Error);
  EXPECT_THROW(contacts.update(renamed, {{"NoSuchColumn", db::Value("9")}}), db::Error);
  // A name of 51 characters is too long for the column and must be refused, not cut short.
  EXPECT_THROW(contacts.insert({{"Name", db::Value(std::string(51, 'x'))}}), db::Error);
  EXPECT_THROW(TableBrowser(connection(), "NoSuchTable"), db::Error);
}

TEST_P(TableBrowserTest, IdentityAndCompositeKeys) {
  TableBrowser bookings(connection(), "bookings");
  const RowKey first = bookings.insert({{"Resource", db::Value("Hall")}, {"Notes", db::Value("one")}});
  const RowKey second = bookings.insert({{"Resource", db::Value("Hall")}});
  ASSERT_EQ(first.size(), 1u);
  // The ID is not among the inserted values; the database generates it, and insert hands it back
  // as the one part of the key.
  EXPECT_LT(first[0].asInteger(), second[0].asInteger());
  EXPECT_EQ(bookings.after(first)->key, second);
  EXPECT_EQ(bookings.update(first, {{"Notes", db::Value("two")}}), first);
  EXPECT_EQ(bookings.find(first)->values[*bookings.columnIndex("Notes")].asText(), "two");

  TableBrowser recur(connection(), "Recur");
  // The days go in as 3, 1, 2 to show that the order comes from the key and not from insertion.
  for (int day : {3, 1, 2}) {
    recur.insert({{"ID", db::Value(7)}, {"RecurDate", db::Value(util::Date::fromYmd(2024, 5, day))}});
  }
  recur.insert({{"ID", db::Value(5)}, {"RecurDate", db::Value(util::Date::fromYmd(2024, 6, 1))}});
  const RowKey may2{db::Value(7), db::Value(util::Date::fromYmd(2024, 5, 2))};
  // The ID is compared first and the date second. ID 5 leads although its June date is the latest,
  // then 1 May and 2 May of ID 7, so 2 May is at position 2.
  EXPECT_EQ(recur.position(may2), 2);
  EXPECT_EQ(recur.after(may2)->values[1].asDate(), util::Date::fromYmd(2024, 5, 3));
  EXPECT_EQ(recur.before(may2)->values[1].asDate(), util::Date::fromYmd(2024, 5, 1));
  EXPECT_EQ(recur.first()->values[0].asInteger(), 5);
}

TEST_P(TableBrowserTest, TablesWithoutAKeyUseTheRowIdentity) {
  TableBrowser waiting(connection(), "WaitingList");
  EXPECT_TRUE(waiting.usesRowIdentity());
  const RowKey a = waiting.insert({{"Description", db::Value("same")}, {"Resource", db::Value("Hall")}});
  const RowKey b = waiting.insert({{"Description", db::Value("same")}, {"Resource", db::Value("Hall")}});
  // The two rows are equal in all inserted columns, so the row identity is the one thing that can
  // tell them apart.
  EXPECT_NE(a, b);
  // Two equal rows: only the one named changes, and its identity afterwards finds it.
  const RowKey changed = waiting.update(b, {{"Description", db::Value("changed")}});
  EXPECT_EQ(waiting.find(changed)->values[*waiting.columnIndex("Description")].asText(), "changed");
  EXPECT_EQ(waiting.find(a)->values[*waiting.columnIndex("Description")].asText(), "same");
  EXPECT_TRUE(waiting.remove(a));
  EXPECT_EQ(waiting.rowCount(), 1);
  // Compared with the key that update returned, not with b, since a row's identity may change when
  // it is written.
  EXPECT_EQ(waiting.first()->key, changed);
}

TEST_P(TableBrowserTest, ColumnsAreShownAsTheSchemaSpellsThem) {
  // Stored names may be folded to lower case; the captions are the schema's.
  TableBrowser bookings(connection(), "bookings");
  // Columns are found without regard to case, so callers need not know how the database stores the
  // name.
  const std::size_t notes = *bookings.columnIndex("notes");
  EXPECT_EQ(bookings.columnCaption(notes), "Notes");
  EXPECT_EQ(bookings.columnCaption(*bookings.columnIndex("LOGINID")), "LoginID");
  // A table the schema does not know keeps its stored names.
  connection().execute("CREATE TABLE extra (shown_as_stored INTEGER)");
  TableBrowser extra(connection(), "extra");
  EXPECT_EQ(extra.columnCaption(0), "shown_as_stored");
}

TEST_P(TableBrowserTest, ATypedValueThatCannotBeStoredNamesTheColumnAsShown) {
  TableBrowser waiting(connection(), "waitinglist");
  const std::size_t column = *waiting.columnIndex("requestdate");
  try {
    // The caption is passed in separately because the column's stored name may be lower case,
    // while the message has to read RequestDate. The day is the bad part of the value: February
    // has no 31st.
    pages::DataFieldValue("2/31/2031", waiting.info().columns[column], util::LocaleSettings{},
                          waiting.columnCaption(column));
    // FAIL marks the test and returns without throwing, so the handler below does not catch it.
    FAIL() << "a date that does not exist was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'2/31/2031' is not a valid date for RequestDate");
  }
}

// Without this line the TEST_P cases above would have no parameters to run with.
QUORVAL_ON_ALL_BACKENDS(TableBrowserTest);

}  // namespace
}  // namespace data
