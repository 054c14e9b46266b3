// Statements, literals, transactions, the catalogue and bulk inserts, on every backend.
#include "db/connection.h"

#include <gtest/gtest.h>

#include "db/bulk_insert.h"
#include "db/error.h"
#include "db/transaction.h"
#include "sample_tables_fixture.h"
#include "support/test_database.h"

namespace {

using db::Value;
using testing_support::Backend;
using util::Date;
using util::DateTime;
using util::Time;

const Date kDay = Date::fromYmd(2008, 3, 7);
// Built from kDay, so it must stay below it: globals in one source file are initialised in the
// order they are written.
const DateTime kStamp(kDay, Time::fromHms(7, 30));

// Gives each test a fresh pair of sample tables, Items and Notes. Items has a column for most
// kinds of value, an identity and an index; Notes has neither key nor identity to get in the way
// of plain inserts. Tests go through the fixture's connection and open a second one where
// visibility or locking matters.
class ConnectionTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Without a usable backend the base skips the test, and the tables must not be created then.
    if (IsSkipped()) return;
    db_tests::createSampleTables(connection());
  }
  std::int64_t count(const std::string& sql, const std::vector<Value>& params = {}) {
    return connection().queryValue(sql, params).asInteger();
  }
  // Fills the columns most tests need. Flag is always true, the ID is assigned by the database,
  // and Amount, Quantity and Payload are left out.
  void insertItem(const std::string& name, Date day, DateTime stamp, Time clock) {
    connection().execute("INSERT INTO Items (Name, Day, Stamp, Clock, Flag) VALUES (?, ?, ?, ?, ?)",
                         {Value(name), Value(day), Value(stamp), Value(clock), Value(true)});
  }
};

TEST_P(ConnectionTest, EveryKindOfValueReadsBackAsWritten) {
  // Milliseconds and a time just before midnight expose rounding or a lost fraction.
  const DateTime precise(kDay, Time::fromHms(23, 59, 58, 125));
  // Starts with a zero byte and ends with bytes that are not valid UTF-8, so a path that treats
  // blobs as text would cut or alter them.
  const db::Blob bytes{0, 1, 0xFE, 0xFF};
  connection().execute(
      "INSERT INTO Items (Name, Day, Stamp, Clock, Flag, Amount, Quantity, Payload) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {Value("O'Hara \xC3\xA9"), Value(kDay), Value(precise), Value(Time::fromHms(7, 5, 9)), Value(false), Value(12.25),
       Value(std::int64_t{2147483647}), Value(bytes)});
  auto row = connection().prepare("SELECT ID, Name, Day, Stamp, Clock, Flag, Amount, Quantity, Payload FROM Items");
  ASSERT_TRUE(row->step());
  // Column names match in any case. Only the kind of the ID is checked, because its value is the
  // database's choice.
  EXPECT_EQ(row->column("id").kind(), db::ValueKind::kInteger);
  EXPECT_EQ(row->column("NAME"), Value("O'Hara \xC3\xA9"));
  EXPECT_EQ(row->column("Day"), Value(kDay));
  EXPECT_EQ(row->column("Stamp"), Value(precise));
  EXPECT_EQ(row->column("Clock"), Value(Time::fromHms(7, 5, 9)));
  EXPECT_EQ(row->column("Flag"), Value(false));
  EXPECT_EQ(row->column("Amount"), Value(12.25));
  EXPECT_EQ(row->column("Quantity"), Value(2147483647));
  EXPECT_EQ(row->column("Payload"), Value(bytes));
  // A second step returns false once the single row has been read.
  EXPECT_FALSE(row->step());
}

TEST_P(ConnectionTest, DialectLiteralsMatchStoredValues) {
  insertItem("a", kDay, kStamp, Time::fromHms(7, 30));
  // The second stamp is 1441 minutes later, 8 March 07:31. The extra minute matters: after exactly
  // 24 hours both rows would have the same time of day, and the castToTime check could not tell
  // them apart.
  insertItem("b", kDay.addDays(1), kStamp.addMinutes(24 * 60 + 1), Time::fromHms(8, 0));
  const db::Dialect& d = connection().dialect();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Day = " + d.date(kDay)), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Stamp = " + d.timestamp(kStamp)), 1);
  // Only "b" is later; "a" equals the literal exactly.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Stamp > " + d.timestamp(kStamp)), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Clock = " + d.time(Time::fromHms(7, 30))), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Flag = " + d.boolean(true)), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Name = " + d.text("a")), 1);
  // The date and time-of-day parts of a timestamp compare with date and time literals.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE " + d.castToDate("Stamp") + " <= " + d.date(kDay)), 1);
  // With the date removed, 07:31 > 07:30 holds for "b" alone.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE " + d.castToTime("Stamp") + " > " + d.time(Time::fromHms(7, 30))),
            1);
  // A quote inside a text literal stays inside it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Name = " + d.text("a' OR '1'='1")), 0);
}

TEST_P(ConnectionTest, LikeTellsUpperFromLowerCase) {
  insertItem("Alpha", kDay, kStamp, Time());
  const db::Dialect& d = connection().dialect();
  // SQLite's LIKE ignores ASCII case by default while PostgreSQL's does not, so the dialect has to
  // supply the comparison. The pattern is passed as SQL, with its quotes.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE " + d.caseSensitiveLike("Name", "'al%'")), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE " + d.caseSensitiveLike("Name", "'Al%'")), 1);
  // Folding the column first makes plain LIKE give the same answer on both backends.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE UPPER(Name) LIKE 'ALP%'"), 1);
}

TEST_P(ConnectionTest, NamedAndNumberedParameters) {
  insertItem("a", kDay, kStamp, Time());
  // One name used twice is one parameter, so a single bind fills both places. With "a" the query
  // looks for "a" or "ax".
  auto query = connection().prepare("SELECT COUNT(*) FROM Items WHERE Name = :name OR Name = :name || 'x'");
  query->bind("name", Value("a"));
  ASSERT_TRUE(query->step());
  EXPECT_EQ(query->column(0).asInteger(), 1);
  EXPECT_THROW(query->bind("missing", Value(1)), db::Error);
  // Positions count from 1 and the statement has one parameter, so 2 is out of range.
  EXPECT_THROW(query->bind(2, Value(1)), db::Error);
  // A statement runs again after reset with new values.
  query->reset();
  // The name is accepted with its colon as well as without.
  query->bind(":name", Value("z"));
  ASSERT_TRUE(query->step());
  EXPECT_EQ(query->column(0).asInteger(), 0);
}

TEST_P(ConnectionTest, RepeatedRunsOfOneStatementSeeNewBindings) {
  auto insert = connection().prepare("INSERT INTO Notes (Owner, Body) VALUES (?, ?)");
  // The loop rebinds and executes again without calling reset() itself, and each run reports one
  // row written.
  for (int i = 0; i < 5; ++i) {
    insert->bind(1, Value("o" + std::to_string(i)));
    // Runs 0, 2 and 4 bind null, which gives the three null bodies counted below. A null must also
    // not stick to the next run.
    insert->bind(2, i % 2 == 0 ? Value() : Value("body"));
    EXPECT_EQ(insert->execute(), 1);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Body IS NULL"), 3);
  // Five different owners show that each run used its own binding and not the first one.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT Owner) FROM Notes"), 5);
}

TEST_P(ConnectionTest, ErrorsNameTheDatabaseAndTheStatement) {
  try {
    connection().exec("SELECT NoSuchColumn FROM Items WHERE Name = 'secret-value'");
    FAIL() << "no error";
  } catch (const db::Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(connection().describe()), std::string::npos) << message;
    // The message quotes the statement so that it can be found, but the literal from its WHERE
    // clause must not appear, because messages can end up in logs.
    EXPECT_NE(message.find("SELECT NoSuchColumn FROM Items"), std::string::npos) << message;
    EXPECT_EQ(message.find("secret-value"), std::string::npos) << message;
  }
  EXPECT_THROW(connection().execute("INSERT INTO Items (Day) VALUES (?)", {Value(kDay)}), db::Error);  // Name NOT NULL
}

TEST_P(ConnectionTest, CatalogueIgnoresLetterCase) {
  EXPECT_TRUE(connection().tableExists("items"));
  EXPECT_TRUE(connection().tableExists("ITEMS"));
  // A name that is only the beginning of an existing one must not match.
  EXPECT_FALSE(connection().tableExists("Item"));
  const db::TableInfo items = connection().table("iTeMs");
  // Stops the test on a missing column, since the next line dereferences the pointer.
  ASSERT_NE(items.findColumn("name"), nullptr);
  EXPECT_EQ(items.findColumn("name")->maxLength, 10);
  EXPECT_TRUE(items.findColumn("NAME")->notNull);
  EXPECT_EQ(items.findColumn("day")->kind, db::ValueKind::kDate);
  EXPECT_EQ(items.findColumn("stamp")->kind, db::ValueKind::kDateTime);
  EXPECT_EQ(items.findColumn("clock")->kind, db::ValueKind::kTime);
  EXPECT_EQ(items.findColumn("flag")->kind, db::ValueKind::kBoolean);
  EXPECT_EQ(items.findColumn("amount")->kind, db::ValueKind::kDecimal);
  ASSERT_NE(items.identityColumn(), nullptr);
  EXPECT_TRUE(db::equalsIgnoreCase(items.identityColumn()->name, "ID"));
  ASSERT_EQ(items.primaryKey.size(), 1u);
  const db::IndexInfo* day = items.findIndex("DAY");
  ASSERT_NE(day, nullptr);
  ASSERT_EQ(day->columns.size(), 2u);
  // Order inside an index counts: Day comes first, Name second.
  EXPECT_TRUE(db::equalsIgnoreCase(day->columns[1], "Name"));
  EXPECT_TRUE(connection().table("Notes").primaryKey.empty());

  const auto tables = connection().tables();
  // Exactly the two sample tables: anything the database keeps for its own use must stay out of
  // the list.
  EXPECT_EQ(tables.size(), 2u);
  try {
    connection().table("Missing");
    FAIL() << "no error";
  } catch (const db::Error& e) {
    // Asking for a missing table throws a distinct kind rather than returning an empty
    // description, which could pass for a table without columns.
    EXPECT_EQ(e.kind(), db::ErrorKind::kNoSuchObject);
    EXPECT_NE(std::string(e.what()).find("Missing"), std::string::npos);
  }
}

TEST_P(ConnectionTest, TemporaryTablesArePrivateToTheirConnection) {
  // One integer column, no primary key, and an index that has the same name as the column it
  // covers.
  const db::TableSpec scratch{"Scratch", {{"N", db::ColumnType::kInteger}}, {}, {{"N", {"N"}}}};
  // The true asks for a temporary table; the same flag is needed for its index on the next line.
  connection().exec(connection().dialect().createTable(scratch, true));
  connection().exec(connection().dialect().createIndex(scratch, scratch.indexes[0], true));
  connection().execute("INSERT INTO scratch (N) VALUES (1)");
  EXPECT_TRUE(connection().tableExists("SCRATCH"));
  EXPECT_NE(connection().table("scratch").findIndex("N"), nullptr);
  auto other = database().connect();
  EXPECT_FALSE(other->tableExists("Scratch"));
  // The same name can be created again on the second connection without a clash, and that table
  // starts empty.
  other->exec(other->dialect().createTable(scratch, true));
  EXPECT_EQ(other->queryValue("SELECT COUNT(*) FROM Scratch").asInteger(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Scratch"), 1);
}

// A transaction that leaves its scope without commit() is rolled back. An inner one undoes only
// its own work, and its commit still depends on the outer one.
TEST_P(ConnectionTest, TransactionsCommitRollBackAndNest) {
  {
    db::Transaction outer(connection(), db::Transaction::Kind::kWrite);
    insertItem("kept", kDay, kStamp, Time());
    {
      // Never committed, so closing this block removes "dropped" while "kept" stays pending in the
      // outer transaction.
      db::Transaction inner(connection(), db::Transaction::Kind::kWrite);
      insertItem("dropped", kDay, kStamp, Time());
    }  // rolled back: only the inner insert goes
    {
      db::Transaction inner(connection(), db::Transaction::Kind::kRead);
      insertItem("nested", kDay, kStamp, Time());
      // Hands "nested" over to the outer transaction; it does not make the row visible to others
      // yet.
      inner.commit();
    }
    auto other = database().connect();
    // A second connection sees nothing, although one inner transaction has already committed.
    EXPECT_EQ(other->queryValue("SELECT COUNT(*) FROM Items").asInteger(), 0) << "uncommitted rows are invisible";
    outer.commit();
  }
  // Depth must be back to zero, or the next transaction would be treated as nested and not really
  // commit.
  EXPECT_EQ(connection().transactionDepth(), 0);
  auto other = database().connect();
  EXPECT_EQ(other->queryValue("SELECT COUNT(*) FROM Items WHERE Name IN ('kept', 'nested')").asInteger(), 2);
  EXPECT_EQ(other->queryValue("SELECT COUNT(*) FROM Items WHERE Name = 'dropped'").asInteger(), 0);
  {
    // An outermost read transaction that is abandoned takes its insert back too.
    db::Transaction abandoned(connection(), db::Transaction::Kind::kRead);
    insertItem("gone", kDay, kStamp, Time());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Name = 'gone'"), 0);
}

// The failed insert leaves the backends in different states, and the test fixes what commit() has
// to report for each. Either way a successful commit() must mean that the rows are stored.
TEST_P(ConnectionTest, ATransactionWithAFailedStatementIsNeverReportedCommitted) {
  db::Transaction transaction(connection(), db::Transaction::Kind::kWrite);
  insertItem("first", kDay, kStamp, Time());
  EXPECT_THROW(connection().exec("INSERT INTO Items (Name) VALUES (NULL)"), db::Error);
  if (GetParam() == Backend::kPostgres) {
    // The server has aborted the transaction: committing must fail, not pretend.
    EXPECT_THROW(transaction.commit(), db::Error);
    // The valid first row is lost along with the failed one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 0);
  } else {
    // SQLite undoes only the failed statement; the rest commits.
    transaction.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 1);
  }
  // The transaction counts as finished after a failed commit as well, even though the object still
  // exists.
  EXPECT_EQ(connection().transactionDepth(), 0);
}

TEST_P(ConnectionTest, TheWriteLockMakesOtherWritersWaitThenFailClearly) {
  db::Transaction holder(connection(), db::Transaction::Kind::kWrite);
  // A short wait limit keeps the test quick: the second writer gives up after 300 milliseconds.
  auto other = database().connect(db::OpenOptions{std::chrono::milliseconds(300)});
  try {
    // The write lock is taken on construction, so the error comes from this line and not from a
    // later insert.
    db::Transaction waiting(*other, db::Transaction::Kind::kWrite);
    FAIL() << "the second writer got the lock";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::kBusy) << e.what();
    // The message names the connection that had to wait.
    EXPECT_NE(std::string(e.what()).find(other->describe()), std::string::npos) << e.what();
  }
  holder.commit();
  // The connection that timed out stays usable and gets the lock once the holder has committed.
  db::Transaction later(*other, db::Transaction::Kind::kWrite);
  later.commit();
}

TEST_P(ConnectionTest, BulkInsertWritesEveryRowExactly) {
  auto bulk = connection().bulkInsert("notes", {"OWNER", "body"});
  // Tabs, backslashes, line breaks and quotes often serve as separators or escapes in bulk
  // formats, so each must come back unchanged.
  const std::string awkward = "tab\there\\back\nline\r'quote' \"dq\" \xC3\xA9";
  // Row 3 alone has a null body, which leaves 1999 rows with the awkward text. A null must not
  // turn into empty text.
  for (int i = 0; i < 2000; ++i) bulk->add({Value("o" + std::to_string(i % 7)), i == 3 ? Value() : Value(awkward)});
  EXPECT_EQ(bulk->finish(), 2000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes"), 2000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Body IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Body = ?", {Value(awkward)}), 1999);
  // Unknown columns are refused when the insert is set up, before any row is added.
  EXPECT_THROW(connection().bulkInsert("Notes", {"Nope"}), db::Error);
  EXPECT_THROW(bulk->add({Value("too few")}), db::Error);
}

// A connection may remember a table's columns between bulk inserts. After the table is dropped and
// made again, that knowledge is out of date and must not be used.
TEST_P(ConnectionTest, BulkInsertFollowsATableMadeAgainWithOtherColumns) {
  for (int round = 0; round < 2; ++round) {  // the second insert may reuse what the first found
    auto bulk = connection().bulkInsert("notes", {"Owner", "Body"});
    bulk->add({Value("o"), Value("b")});
    EXPECT_EQ(bulk->finish(), 1);
  }
  connection().exec("DROP TABLE Notes");
  // Same table name, but Body is replaced by Text.
  const db::TableSpec renamed{"Notes", {{"Owner", db::ColumnType::kText, 10}, {"Text", db::ColumnType::kText}}, {}, {}};
  connection().exec(connection().dialect().createTable(renamed, false));
  try {
    connection().bulkInsert("notes", {"Owner", "Body"});
    FAIL() << "a column of the dropped table was accepted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::kNoSuchObject) << e.what();
    // The message has to name the column, so that a stale layout shows as a clear error rather
    // than as rows written to the wrong place.
    EXPECT_NE(std::string(e.what()).find("no column Body"), std::string::npos) << e.what();
  }
  auto bulk = connection().bulkInsert("notes", {"Owner", "Text"});
  bulk->add({Value("o"), Value("t")});
  EXPECT_EQ(bulk->finish(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Notes WHERE Text = 't'"), 1);
}

TEST_P(ConnectionTest, UpsertInsertsThenUpdates) {
  const db::TableSpec kv{"KeyValues",
                         {{"K", db::ColumnType::kText, 10, true}, {"V", db::ColumnType::kInteger}},
                         {"K"},
                         {}};
  connection().exec(connection().dialect().createTable(kv, false));
  // Arguments are the table, the columns in parameter order and the key columns that decide
  // whether a row already exists.
  const std::string upsert = connection().dialect().upsert("KeyValues", {"K", "V"}, {"K"});
  connection().execute(upsert, {Value("a"), Value(1)});
  connection().execute(upsert, {Value("a"), Value(2)});
  // The second run finds key "a" and changes its value from 1 to 2; the count below shows that no
  // second row was added.
  EXPECT_EQ(count("SELECT V FROM KeyValues WHERE K = 'a'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM KeyValues"), 1);
}

TEST_P(ConnectionTest, RepairRebuildsTheIndexesOfAHealthyTable) {
  insertItem("a", kDay, kStamp, Time());
  EXPECT_NO_THROW(connection().repairTable("items"));
  // Day is the leading column of an Items index, so this looks the row up by what the repair has
  // rebuilt.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE Day = ?", {Value(kDay)}), 1);
  EXPECT_THROW(connection().repairTable("NoSuchTable"), db::Error);
}

// PostgreSQL's upper() follows the locale and may turn é into É, while SQLite's built-in one
// changes ASCII only. The dialect's expression must give the same text on both: the letters c, a,
// f and z change, the two bytes of é do not.
TEST_P(ConnectionTest, UpperAsciiFoldsOnlyAsciiLetters) {
  insertItem("caf\xC3\xA9 z", kDay, kStamp, Time());
  const std::string upper = connection().dialect().upperAscii("Name");
  EXPECT_EQ(connection().queryValue("SELECT " + upper + " FROM Items"), Value("CAF\xC3\xA9 Z"));
}

TEST_P(ConnectionTest, EmptyTableRemovesEveryRow) {
  insertItem("a", kDay, kStamp, Time());
  insertItem("b", kDay, kStamp, Time());
  const db::Dialect& d = connection().dialect();
  // A quoted identifier is case-sensitive in PostgreSQL, so the name is first turned into the
  // spelling the database stores and only then quoted.
  connection().exec(d.emptyTable(d.quoteIdentifier(d.storedName("Items"))));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 0);
}

TEST_P(ConnectionTest, IdentityContinuesPastRowsWithIdentifiersOfTheirOwn) {
  // Supplies its own ID of 50, as when rows are copied with their identifiers. PostgreSQL does not
  // move its sequence for such a row, so a later insert could run into a number already taken.
  connection().execute("INSERT INTO Items (ID, Name, Day, Stamp, Clock, Flag) VALUES (?, ?, ?, ?, ?, ?)",
                       {Value(50), Value("own"), Value(kDay), Value(kStamp), Value(Time()), Value(true)});
  // The dialect returns a list of statements to run in order; an empty list simply means there is
  // nothing to do.
  for (const std::string& statement : connection().dialect().advanceIdentity("Items", "ID")) {
    connection().exec(statement);
  }
  insertItem("next", kDay, kStamp, Time());
  // Any number above 50 will do, since backends may leave gaps.
  EXPECT_GT(connection().queryValue("SELECT ID FROM Items WHERE Name = 'next'").asInteger(), 50);
}

QUORVAL_ON_ALL_BACKENDS(ConnectionTest);

}  // namespace
