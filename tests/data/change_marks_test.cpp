// The mark of the bookings' series: which changes replace its token, from any connection,
// and databases of an older schema getting it.
#include "data/change_marks.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/migrations.h"
#include "db/connection.h"
#include "support/test_database.h"

namespace {

// Checks the token that data::seriesChangeToken() reads for the bookings' series. SetUp migrates
// the database first, because bookings and the mark exist only after that. One test reads token()
// before and after each of a chain of changes and compares; the other takes the schema back to
// version 3 and migrates again. Rows made by insert() are a series unless their Freq is "s".
class ChangeMarksTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    data::migrate(connection());
  }
  std::int64_t token() { return data::seriesChangeToken(connection()).value(); }
  std::int64_t insert(const char* freq) {
    connection().execute("INSERT INTO bookings (Resource, Freq, StartDate, EndDate) VALUES ('Room 1', ?, ?, ?)",
                         {db::Value(freq), db::Value("2027-03-01"), db::Value("2027-03-31")});
    // The highest ID is taken as the row just added, which holds as long as IDs grow and nobody
    // else inserts in between.
    return connection().queryValue("SELECT MAX(ID) FROM bookings").asInteger();
  }
};

TEST_P(ChangeMarksTest, EveryChangeToASeriesReplacesTheTokenAndNothingElseDoes) {
  const std::int64_t oneTime = insert("s");
  const std::int64_t series = insert("d");
  struct Step {
    const char* what;
    std::function<void()> change;
    bool replaces;
  };
  // The steps share two rows and must stay in this order. The fifth turns `series` into a one-time
  // booking and the sixth turns `oneTime` into a series, so the two deletes after them name the
  // rows the other way round. The last step then still finds the "w1-2" row to change.
  const Step steps[] = {
      {"a one-time booking added", [&] { insert("s"); }, false},
      {"a one-time booking changed", [&] { connection().execute("UPDATE bookings SET Notes='x' WHERE ID=?", {db::Value(oneTime)}); }, false},
      {"a series added", [&] { insert("w1-2"); }, true},
      {"a series changed", [&] { connection().execute("UPDATE bookings SET EndDate='2027-04-30' WHERE ID=?", {db::Value(series)}); }, true},
      {"a series made one-time", [&] { connection().execute("UPDATE bookings SET Freq='s' WHERE ID=?", {db::Value(series)}); }, true},
      {"a one-time booking made a series", [&] { connection().execute("UPDATE bookings SET Freq='d' WHERE ID=?", {db::Value(oneTime)}); }, true},
      {"a series deleted", [&] { connection().execute("DELETE FROM bookings WHERE ID=?", {db::Value(oneTime)}); }, true},
      {"a one-time booking deleted", [&] { connection().execute("DELETE FROM bookings WHERE ID=?", {db::Value(series)}); }, false},
      {"a series changed by another connection", [&] { database().connect()->exec("UPDATE bookings SET Notes='y' WHERE Freq<>'s'"); }, true},
  };
  for (const Step& step : steps) {
    // Read anew for each step, so a step is judged only against what the one before it left.
    const std::int64_t before = token();
    step.change();
    EXPECT_EQ(token() != before, step.replaces) << step.what;
  }
}

TEST_P(ChangeMarksTest, ADatabaseOfVersionThreeGetsTheMark) {
  connection().exec("DROP TABLE ChangeMarks");
  // The version is lowered as well as the table dropped, so that migrate() upgrades from 3 and
  // does not merely repair a newest schema.
  connection().exec("UPDATE SchemaVersion SET Version=3");
  EXPECT_FALSE(connection().tableExists("ChangeMarks"));
  const data::MigrationReport report = data::migrate(connection());
  EXPECT_EQ(report.fromVersion, 3);
  EXPECT_EQ(report.toVersion, data::newestSchemaVersion());
  const std::int64_t before = token();
  insert("d");
  EXPECT_NE(token(), before) << "its triggers were made again";
}

QUORVAL_ON_ALL_BACKENDS(ChangeMarksTest);

}  // namespace
