// A connection made at its first use: nothing is opened before, a failed open is tried again.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/lazy_connection.h"
#include "db/open.h"
#include "db/query.h"
#include "db/table.h"
#include "support/temp_dir.h"

namespace {

TEST(LazyConnection, OpensAtTheFirstUseAndTriesAgainAfterAFailedOpen) {
  testing_support::TempDir dir;
  const std::string file = (dir.path() / "lazy.sqlite").string();
  int opens = 0;
  bool failNext = true;
  db::LazyConnection lazy([&]() -> std::unique_ptr<db::Connection> {
    ++opens;
    if (std::exchange(failNext, false)) throw std::runtime_error("server away");
    return db::open(file);
  });
  // Objects bound to it, and the questions that need no database, open nothing.
  db::Table table(lazy, "T");
  db::Query query(lazy);
  EXPECT_EQ(lazy.transactionDepth(), 0);
  EXPECT_FALSE(lazy.lastInsertRowId().has_value());
  EXPECT_EQ(opens, 0);
  EXPECT_FALSE(std::filesystem::exists(file));

  EXPECT_THROW(lazy.exec("CREATE TABLE T (K TEXT PRIMARY KEY)"), std::runtime_error);
  EXPECT_FALSE(lazy.isOpen());
  lazy.exec("CREATE TABLE T (K TEXT PRIMARY KEY)");
  EXPECT_TRUE(lazy.isOpen());
  lazy.execute("INSERT INTO T VALUES ('a')");
  table.open();
  EXPECT_EQ(table.recordCount(), 1u);
  EXPECT_EQ(opens, 2);
}

}  // namespace
