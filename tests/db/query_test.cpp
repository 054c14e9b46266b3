// Query objects: bound values, walking the rows, executing changes.
#include "db/query.h"

#include <gtest/gtest.h>

#include "db/error.h"
#include "sample_tables_fixture.h"
#include "support/test_database.h"

namespace {

using db::Query;
using db::Value;

class QueryTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    db_tests::createSampleTables(connection());
  }
};

TEST_P(QueryTest, ExecutesWithBoundValuesAndWalksTheRows) {
  Query insert(connection(), "INSERT INTO Notes (Owner, Body) VALUES (:owner, :body)");
  for (const char* owner : {"b", "a", "c"}) {
    insert.bind("owner", Value(owner));
    insert.bind("body", Value(std::string("it's ") + owner));
    EXPECT_EQ(insert.execute(), 1);
  }
  Query select(connection(), "SELECT Owner, Body AS Text FROM Notes WHERE Owner <> ? ORDER BY Owner");
  select.bind(1, Value("c"));
  select.open();
  EXPECT_EQ(select.recordCount(), 2u);
  std::vector<std::string> seen;
  for (; !select.eof(); select.next()) seen.push_back(select.field("OWNER").asText() + "=" + select.field("text").asText());
  EXPECT_EQ(seen, (std::vector<std::string>{"a=it's a", "b=it's b"}));
  EXPECT_THROW(select.field("Missing"), db::Error);

  Query update(connection(), "UPDATE Notes SET Body = NULL WHERE Owner IN ('a', 'b')");
  EXPECT_EQ(update.execute(), 2);
}

TEST_P(QueryTest, AnEmptyResultHasColumnsButNoCurrentRow) {
  Query select(connection(), "SELECT Owner FROM Notes");
  select.open();
  EXPECT_TRUE(select.active());
  EXPECT_TRUE(select.eof());
  EXPECT_TRUE(select.isEmpty());
  ASSERT_EQ(select.fieldNames().size(), 1u);
  EXPECT_THROW(select.field("Owner"), db::Error);
  select.setSql("");
  EXPECT_FALSE(select.active());
  EXPECT_THROW(select.open(), db::Error);
}

QUORVAL_ON_ALL_BACKENDS(QueryTest);

}  // namespace
