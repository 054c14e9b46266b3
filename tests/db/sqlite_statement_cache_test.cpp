// Compiled statements kept for reuse on SQLite: a statement made again from the same text
// behaves as a new one, and a schema change is seen.
#include <gtest/gtest.h>

#include "db/open.h"
#include "db/statement.h"
#include "support/temp_dir.h"

namespace {

using db::Value;
using testing_support::TempDir;

class SqliteStatementReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = db::open((home_ / "PL.sqlite").string());
    connection_->exec("CREATE TABLE T (N INTEGER, Day DATE)");
    for (int n = 1; n <= 3; ++n) connection_->execute("INSERT INTO T (N, Day) VALUES (?, '2027-03-0" + std::to_string(n) + "')", {n});
  }
  TempDir home_;
  std::unique_ptr<db::Connection> connection_;
};

TEST_F(SqliteStatementReuse, AStatementLeftMidwayOrBoundComesBackFresh) {
  const std::string text = "SELECT N, Day FROM T WHERE N >= ? ORDER BY N";
  {
    auto first = connection_->prepare(text);
    first->bind(1, 2);
    ASSERT_TRUE(first->step());
    EXPECT_EQ(first->column(0).asInteger(), 2);
  }  // dropped in the middle of its rows, with a value bound
  auto again = connection_->prepare(text);
  EXPECT_EQ(again->parameterCount(), 1);
  again->bind(1, 1);
  std::vector<std::int64_t> seen;
  while (again->step()) seen.push_back(again->column(0).asInteger());
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
  // A dropped statement's binding is gone: unbound, the parameter is null and matches nothing.
  {
    auto bound = connection_->prepare("SELECT N FROM T WHERE N >= ?");
    bound->bind(1, 1);
  }
  auto unbound = connection_->prepare("SELECT N FROM T WHERE N >= ?");
  EXPECT_FALSE(unbound->step());
  auto dates = connection_->prepare(text);
  dates->bind(1, 3);
  ASSERT_TRUE(dates->step());
  EXPECT_EQ(dates->column(1).asDate().iso(), "2027-03-03") << "the column is still read as a date";
}

TEST_F(SqliteStatementReuse, AStatementAfterASchemaChangeReadsTheNewColumns) {
  const std::string text = "SELECT * FROM T ORDER BY N";
  EXPECT_EQ(connection_->prepare(text)->columnCount(), 2);
  connection_->exec("ALTER TABLE T ADD COLUMN Note TEXT");
  auto after = connection_->prepare(text);
  ASSERT_EQ(after->columnCount(), 3);
  EXPECT_EQ(after->columnName(2), "Note");

  // Changed through another connection, the table's new column shows once the kept
  // statement has run (SQLite compiles it again then).
  auto other = db::open((home_ / "PL.sqlite").string());
  other->exec("ALTER TABLE T ADD COLUMN Since DATE");
  { auto kept = connection_->prepare(text); }
  auto read = connection_->prepare(text);
  ASSERT_TRUE(read->step());
  ASSERT_EQ(read->columnCount(), 4);
  EXPECT_EQ(read->columnName(3), "Since");
}

}  // namespace
