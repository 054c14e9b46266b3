// The booking database's tables as created on each backend, length limits, identifiers
// assigned by the database, and the per-connection scratch table.
#include "data/schema.h"

#include <gtest/gtest.h>

#include "data/migrations.h"
#include "db/error.h"
#include "db/table.h"
#include "support/seed_data.h"
#include "support/test_database.h"

namespace {

using db::Value;
using util::Date;
using util::DateTime;
using util::Time;

// Maps a described column type to the value kind the catalogue should report. Several types share
// a kind: plain, big and identity integers all read as kInteger. A type without a case ends up at
// kNull after the switch.
db::ValueKind expectedKind(db::ColumnType type) {
  switch (type) {
    case db::ColumnType::kInteger:
    case db::ColumnType::kBigInt:
    case db::ColumnType::kIdentity: return db::ValueKind::kInteger;
    case db::ColumnType::kDecimal: return db::ValueKind::kDecimal;
    case db::ColumnType::kText: return db::ValueKind::kText;
    case db::ColumnType::kDate: return db::ValueKind::kDate;
    case db::ColumnType::kTime: return db::ValueKind::kTime;
    case db::ColumnType::kTimestamp: return db::ValueKind::kDateTime;
    case db::ColumnType::kBoolean: return db::ValueKind::kBoolean;
    case db::ColumnType::kBlob: return db::ValueKind::kBlob;
  }
  return db::ValueKind::kNull;
}

// Runs each test on a database that data::migrate has just filled with the stored tables. The
// scratch table is not among them; the test that needs it creates it.
class SchemaTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The base may have skipped the test, and then there is no point in migrating; its skip does
    // not end this function by itself.
    if (IsSkipped()) return;
    data::migrate(connection());
  }
  // Reads one value as an integer. Besides COUNT(*) it also serves for single-column queries such
  // as SELECT ID.
  std::int64_t count(const std::string& sql, const std::vector<Value>& params = {}) {
    return connection().queryValue(sql, params).asInteger();
  }
};

// What the catalogue says after creation matches the description, table by table.
void expectMatches(db::Connection& connection, const db::TableSpec& spec) {
  // Adds the table name to each failure below. An ASSERT leaves only this function, so the
  // caller's loop still goes on to the next table.
  SCOPED_TRACE(spec.name);
  const db::TableInfo info = connection.table(spec.name);
  // Has to stop here on a mismatch, because the loop indexes both column lists with the same i.
  ASSERT_EQ(info.columns.size(), spec.columns.size());
  for (std::size_t i = 0; i < spec.columns.size(); ++i) {
    const db::ColumnSpec& column = spec.columns[i];
    SCOPED_TRACE(column.name);
    EXPECT_TRUE(db::equalsIgnoreCase(info.columns[i].name, column.name)) << "columns keep their order";
    EXPECT_EQ(info.columns[i].kind, expectedKind(column.type));
    // Only text with a positive length has a limit to compare. Unlimited text and the other types
    // must report no maximum at all, not 0.
    if (column.type == db::ColumnType::kText && column.length > 0) {
      EXPECT_EQ(info.columns[i].maxLength, column.length);
    } else {
      EXPECT_FALSE(info.columns[i].maxLength.has_value());
    }
    EXPECT_EQ(info.columns[i].identity, column.type == db::ColumnType::kIdentity);
  }
  // An identity column is the whole primary key on its own, so it replaces whatever key the
  // description lists before the comparison.
  std::vector<std::string> key = spec.primaryKey;
  for (const db::ColumnSpec& column : spec.columns) {
    if (column.type == db::ColumnType::kIdentity) key = {column.name};
  }
  ASSERT_EQ(info.primaryKey.size(), key.size());
  for (std::size_t i = 0; i < key.size(); ++i) EXPECT_TRUE(db::equalsIgnoreCase(info.primaryKey[i], key[i]));
  // Indexes are looked up by name, since their order in the catalogue is not part of the
  // description. Extra indexes in the database go unnoticed here.
  for (const db::IndexSpec& index : spec.indexes) {
    const db::IndexInfo* found = info.findIndex(index.name);
    ASSERT_NE(found, nullptr) << index.name;
    ASSERT_EQ(found->columns.size(), index.columns.size());
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
      EXPECT_TRUE(db::equalsIgnoreCase(found->columns[i], index.columns[i]));
    }
  }
}

TEST_P(SchemaTest, EveryTableIsCreatedAsDescribed) {
  for (const db::TableSpec& spec : data::schemaTables()) expectMatches(connection(), spec);
  // The loop above can only check tables that schemaTables() lists. These fixed names also catch a
  // table dropped from that list, and their mixed spelling checks that both lookups ignore case.
  for (const char* name : {"bookings", "Bookings", "EQUIPMENTBOOKINGS", "resourcesunavailable", "Audit", "archive",
                           "RecurArc", "Users", "RAAG", "WaitingList", "Security", "Status", "Categories", "Topics",
                           "Contacts", "Resources", "Recur"}) {
    EXPECT_TRUE(connection().tableExists(name)) << name;
    EXPECT_NE(data::findSchemaTable(name), nullptr) << name;
  }
  EXPECT_EQ(data::findSchemaTable("bookingtmp"), nullptr) << "the scratch table is not a stored table";
  EXPECT_FALSE(connection().tableExists("bookingtmp"));
}

// The ID is not set by the test. After post() the same row must already show the number the
// database assigned, without being searched for again.
TEST_P(SchemaTest, BookingIdentifiersComeFromTheDatabaseAndAreReadBack) {
  db::Table bookings(connection(), "Bookings");
  bookings.open();
  const Date day = Date::fromYmd(2008, 3, 7);
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 3; ++i) {
    bookings.append();
    bookings.setField("StartDate", Value(day));
    bookings.setField("StartTime", Value(DateTime(day, Time::fromHms(9, 0))));
    bookings.setField("EndTime", Value(DateTime(day, Time::fromHms(10, 0))));
    bookings.setField("EndDate", Value(day));
    bookings.setField("Freq", Value("s"));
    bookings.setField("Resource", Value("Room 1"));
    bookings.post();
    ids.push_back(bookings.field("ID").asInteger());
  }
  // Only the order is checked, not the numbers themselves, since the database chooses those.
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_LT(ids[1], ids[2]);
  // Shows that the number read back belongs to a stored row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM bookings WHERE ID = ?", {Value(ids[2])}), 1);
  // The Audit table is written by position.
  connection().exec("INSERT INTO Audit VALUES('Ann', '2008-03-07 07:30:00.123', 3)");
  db::Table audit(connection(), "audit");
  audit.open();
  audit.first();
  // The timestamp was given as text; its .123 must survive as 123 milliseconds.
  EXPECT_EQ(audit.field("ActionTime").asDateTime(), DateTime(day, Time::fromHms(7, 30, 0, 123)));
}

// Tries each limit three times: a text of exactly the limit through the table object, then one
// character more through the table object and again through a plain INSERT. Only the first may
// leave a row.
TEST_P(SchemaTest, TextsLongerThanTheirColumnAreRefusedOnEveryPath) {
  struct Case {
    const char* table;
    const char* column;
    int limit;
    const char* keyColumn;  // a key that must be given, or nullptr
  };
  const Case cases[] = {{"bookings", "Resource", 15, nullptr},       {"bookings", "Freq", 10, nullptr},
                        {"bookings", "Status", 1, nullptr},          {"Contacts", "Name", 50, nullptr},
                        {"Security", "Password", 255, "LoginID"},    {"WaitingList", "Description", 250, nullptr}};
  // Limits count characters, not bytes. For bookings.Resource, 15 of these take 30 bytes and must
  // fit; the added "x" makes 16 characters and must not.
  const std::string e = "\xC3\xA9";  // one character, two bytes
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    std::string fits;
    for (int i = 0; i < c.limit; ++i) fits += e;
    db::Table table(connection(), c.table);
    table.open();
    table.append();
    table.setField(c.column, Value(fits));
    // Security needs a LoginID. Each attempt uses a different key, so a refusal can only come from
    // the length and not from a duplicate.
    if (c.keyColumn != nullptr) table.setField(c.keyColumn, Value("k1"));
    table.post();

    table.append();
    table.setField(c.column, Value(fits + "x"));
    if (c.keyColumn != nullptr) table.setField(c.keyColumn, Value("k2"));
    try {
      table.post();
      // ADD_FAILURE records the problem and carries on, so the statement path below is still
      // tried; FAIL would end the test.
      ADD_FAILURE() << "a text over the limit was written through the table object";
    } catch (const db::Error& error) {
      EXPECT_EQ(error.kind(), db::ErrorKind::kTooLong);
      // Backends may spell names in different case, so message and names are lowered before the
      // search. The message has to give table, column and limit.
      const std::string message = db::lowerAscii(error.what());
      EXPECT_NE(message.find(db::lowerAscii(c.table)), std::string::npos) << message;
      EXPECT_NE(message.find(db::lowerAscii(c.column)), std::string::npos) << message;
      EXPECT_NE(message.find(std::to_string(c.limit)), std::string::npos) << message;
    }
    // Drops the row that could not be posted before the same text is tried as a statement.
    table.cancel();
    // Statements written as text are refused too, by the database itself.
    try {
      if (c.keyColumn != nullptr) {
        // Only this test's own constant names are joined into the SQL; the long text itself is
        // bound as a parameter.
        connection().execute(std::string("INSERT INTO ") + c.table + " (" + c.column + ", " + c.keyColumn +
                                 ") VALUES (?, 'k3')",
                             {Value(fits + "x")});
      } else {
        connection().execute(std::string("INSERT INTO ") + c.table + " (" + c.column + ") VALUES (?)",
                             {Value(fits + "x")});
      }
      ADD_FAILURE() << "a text over the limit was written by a statement";
    } catch (const db::Error& error) {
      EXPECT_EQ(error.kind(), db::ErrorKind::kTooLong) << error.what();
    }
    // Counting rows where this column is set keeps the cases apart: bookings is used three times,
    // and rows from its other cases leave this column null.
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + c.table + " WHERE " + c.column + " IS NOT NULL"), 1)
        << "the row that fits stays, nothing else";
  }
}

// Uses a booking that runs past midnight, from 22:00 to 02:00 the next day, because date and
// time-of-day conditions behave differently for it.
TEST_P(SchemaTest, BookingTimesCompareWithDateAndTimeLiterals) {
  const Date day = Date::fromYmd(2008, 3, 7);
  testing_support::insertBooking(connection(), {.resource = "Room", .freq = "s", .start = "2008-03-07 22:00",
                                                .end = "2008-03-08 02:00", .endDate = "2008-03-08"});
  const db::Dialect& d = connection().dialect();
  // The usual overlap test for a day: starts on or before it and ends on or after it. Here 7 March
  // <= 7 March and 8 March >= 7 March both hold.
  const std::string range = "(" + d.castToDate("StartTime") + "<= " + d.date(day) + " AND EndDate>=" + d.date(day) + ")";
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE Resource='Room' AND " + range), 1);
  // Cutting the dates off loses the midnight crossing: 22:00 < 23:30 holds, but 02:00 > 07:00 does
  // not, so the booking is not found.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE " + d.castToTime("StartTime") + "<" + d.time(Time::fromHms(23, 30)) +
                  " AND " + d.castToTime("EndTime") + ">" + d.time(Time::fromHms(7, 0))),
            0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Bookings WHERE StartTime = " + d.timestamp(DateTime(day, Time::fromHms(22, 0)))),
            1);
}

// Two connections each create a table of the same name and insert a row for the same user. Neither
// may see the other's row, or parallel sessions would mix their working data.
TEST_P(SchemaTest, TheScratchTableIsPrivateToEachConnection) {
  data::createScratchTable(connection());
  data::createScratchTable(connection());  // a second time changes nothing
  EXPECT_TRUE(connection().tableExists("BookingTmp"));
  const db::TableInfo info = connection().table("bookingtmp");
  // expectMatches only looks for the indexes it expects. Comparing the counts also catches extra
  // ones, such as duplicates from the second creation.
  EXPECT_EQ(info.indexes.size(), data::scratchTableSpec().indexes.size());
  expectMatches(connection(), data::scratchTableSpec());

  const Date day = Date::fromYmd(2008, 3, 7);
  const std::string insert =
      "INSERT INTO bookingtmp (ID,MeetingDate,StartTime,EndTime,Resource,UserID,Type) VALUES (?, ?, ?, ?, ?, ?, ?)";
  connection().execute(insert, {Value(1), Value(day), Value(DateTime(day, Time::fromHms(9, 0))),
                                Value(DateTime(day, Time::fromHms(10, 0))), Value("Room"), Value("ann"), Value(2)});
  auto other = database().connect();
  // The table exists on the first connection only, so the second has to create its own before
  // using it.
  EXPECT_FALSE(other->tableExists("bookingtmp"));
  data::createScratchTable(*other);
  EXPECT_EQ(other->queryValue("SELECT COUNT(*) FROM BookingTmp WHERE UserID = 'ann'").asInteger(), 0);
  other->execute(insert, {Value(2), Value(day), Value(DateTime(day, Time::fromHms(9, 0))),
                          Value(DateTime(day, Time::fromHms(10, 0))), Value("Room"), Value("ann"), Value(2)});
  // Checked after the second connection's insert: still one row here, and the next line shows it
  // is the one with ID 1, not 2.
  EXPECT_EQ(count("SELECT COUNT(*) FROM bookingtmp WHERE UserID = 'ann'"), 1);
  EXPECT_EQ(count("SELECT ID FROM bookingtmp"), 1);
  // Type defaults to 0 when an insert leaves it out.
  connection().execute("INSERT INTO bookingtmp (ID,MeetingDate,StartTime,EndTime,Resource) VALUES (-1, ?, ?, ?, 'R')",
                       {Value(day), Value(DateTime(day, Time())), Value(DateTime(day, Time::fromHms(1, 0)))});
  EXPECT_EQ(count("SELECT Type FROM bookingtmp WHERE ID = -1"), 0);
  // Migrating while the scratch table exists must not take it for an outdated stored table and
  // rebuild anything.
  EXPECT_FALSE(data::migrate(connection()).recreatedTables.size() > 0) << "the scratch table is no stored table";
}

QUORVAL_ON_ALL_BACKENDS(SchemaTest);

}  // namespace
