// Connecting to PostgreSQL: unreachable servers, refused passwords, notices, reconnects.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "db/error.h"
#include "db/open.h"
#include "support/test_database.h"

namespace {

constexpr const char* kSecret = "Sekr1t-pw-9";

std::string failureOf(const std::string& url, db::ErrorKind expected) {
  try {
    db::open(url, db::OpenOptions{std::chrono::seconds(3)});
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), expected) << e.what();
    return e.what();
  }
  ADD_FAILURE() << "connected to " << url;
  return {};
}

TEST(PostgreSQLServer, AnUnreachableServerIsReportedWithoutThePassword) {
  const std::string message =
      failureOf(std::string("postgresql://ann:") + kSecret + "@127.0.0.1:1/pl", db::ErrorKind::kCannotOpen);
  EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
  EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
  const std::string query = failureOf(std::string("postgresql://127.0.0.1:1/pl?user=ann&password=") + kSecret,
                                      db::ErrorKind::kCannotOpen);
  EXPECT_EQ(query.find(kSecret), std::string::npos) << query;
}

class PostgreSQLOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    url_ = testing_support::postgresUrl();
    if (!url_) GTEST_SKIP() << "QUORVAL_TEST_PG is not set";
  }
  std::optional<std::string> url_;
};

TEST_F(PostgreSQLOnly, AWrongPasswordIsReportedAsSuchWithoutThePassword) {
  auto admin = db::open(*url_);
  admin->exec(
      "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quorval_pw_test') THEN "
      "CREATE ROLE quorval_pw_test LOGIN PASSWORD 'the-right-one'; END IF; END $$");
  const std::string message = failureOf(*url_ + "&user=quorval_pw_test&password=" + kSecret,
                                        db::ErrorKind::kAuthentication);
  EXPECT_NE(message.find("password"), std::string::npos) << message;
  EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
}

TEST_F(PostgreSQLOnly, NoticesAreNotPrinted) {
  testing_support::TestDatabase database(testing_support::Backend::kPostgres);
  auto connection = database.connect();
  ::testing::internal::CaptureStderr();
  connection->exec("CREATE TABLE IF NOT EXISTS n (a INTEGER); CREATE TABLE IF NOT EXISTS n (a INTEGER)");
  connection->exec("DROP TABLE IF EXISTS never_was");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Literals double their quotes and keep backslashes as they are; a server set to read
// backslashes as escapes must not change what a literal means.
TEST_F(PostgreSQLOnly, BackslashesInLiteralsAreOrdinaryEvenWhereTheServerSaysOtherwise) {
  const std::string separator = url_->find('?') == std::string::npos ? "?" : "&";
  auto connection = db::open(*url_ + separator + "options=-c%20standard_conforming_strings%3Doff");
  EXPECT_EQ(connection->queryValue("SHOW standard_conforming_strings").asText(), "on");
  EXPECT_EQ(connection->queryValue("SELECT 'a\\' || 'b'").asText(), "a\\b");
}

// Ends the server process of connection `pid` from `other` and waits until it is gone, as a
// server restart or an administrator would.
void endServerProcess(db::Connection& other, std::int64_t pid) {
  other.execute("SELECT pg_terminate_backend(?)", {db::Value(pid)});
  // Gone from the server's list first, then (the socket closed) from the machine, when the
  // server runs on this machine as the test clusters do.
  for (int i = 0; i < 500; ++i) {
    if (other.queryValue("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {db::Value(pid)}).asInteger() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (int i = 0; i < 200 && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST_F(PostgreSQLOnly, AConnectionEndedByTheServerIsMadeAgainBeforeTheNextStatement) {
  testing_support::TestDatabase database(testing_support::Backend::kPostgres);
  auto connection = database.connect();
  auto other = database.connect();
  int reconnects = 0;
  connection->setReconnectHandler([&] { ++reconnects; });
  auto repeated = connection->prepare("SELECT 1 + ?");
  for (int i = 0; i < 2; ++i) {  // the second run prepares it on the server
    repeated->bind(1, db::Value(i));
    ASSERT_TRUE(repeated->step());
    repeated->reset();
  }
  endServerProcess(*other, connection->queryValue("SELECT pg_backend_pid()").asInteger());
  // No statement is lost on the ended connection: the first one after it runs.
  EXPECT_EQ(connection->queryValue("SELECT 2").asInteger(), 2);
  EXPECT_EQ(reconnects, 1);
  repeated->bind(1, db::Value(41));
  ASSERT_TRUE(repeated->step());
  EXPECT_EQ(repeated->column(0).asInteger(), 42);
}

TEST_F(PostgreSQLOnly, AConnectionLostInATransactionFailsItAndTheNextOneWorks) {
  testing_support::TestDatabase database(testing_support::Backend::kPostgres);
  auto connection = database.connect();
  auto other = database.connect();
  connection->exec("CREATE TABLE kept (a INTEGER)");
  connection->begin(true);
  connection->execute("INSERT INTO kept VALUES (1)");
  endServerProcess(*other, connection->queryValue("SELECT pg_backend_pid()").asInteger());
  try {
    connection->execute("INSERT INTO kept VALUES (2)");
    ADD_FAILURE() << "a statement ran on a connection lost in its transaction";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::kCannotOpen) << e.what();
  }
  connection->rollback();
  EXPECT_EQ(connection->transactionDepth(), 0);
  EXPECT_EQ(connection->queryValue("SELECT COUNT(*) FROM kept").asInteger(), 0);
}

// Pages make new statement objects on every request: a text is prepared on the server
// from its second run on the connection, whichever object runs it, and only a bounded
// number of texts stay prepared.
TEST_F(PostgreSQLOnly, ATextRunAgainIsPreparedOnceAndFewStayPrepared) {
  testing_support::TestDatabase database(testing_support::Backend::kPostgres);
  auto connection = database.connect();
  const auto preparedCount = [&](const std::string& like) {
    return connection->queryValue("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '" + like + "'")
        .asInteger();
  };
  const std::string text = "SELECT 1 + $1 AS sum_of_prepared";
  for (int run = 1; run <= 3; ++run) {
    auto query = connection->prepare("SELECT 1 + ? AS sum_of_prepared");
    query->bind(1, run);
    ASSERT_TRUE(query->step());
    EXPECT_EQ(query->column(0).asInteger(), 1 + run);
    EXPECT_EQ(preparedCount(text), run == 1 ? 0 : 1) << "after run " << run;
  }
  for (int text = 0; text < 100; ++text) {
    for (int run = 0; run < 2; ++run) connection->queryValue("SELECT " + std::to_string(text) + " AS many_texts");
  }
  EXPECT_LE(preparedCount("%many_texts"), 64);
  EXPECT_GE(preparedCount("%many_texts"), 32);
  // Texts run only once do not push out those that run again.
  const std::int64_t kept = preparedCount("%many_texts");
  for (int text = 0; text < 200; ++text) connection->queryValue("SELECT " + std::to_string(text) + " AS one_off");
  EXPECT_EQ(preparedCount("%one_off"), 0);
  EXPECT_EQ(preparedCount("%many_texts"), kept);
}

// A prepared text whose table another connection changed still runs, with the new columns;
// a change made through the connection itself forgets its prepared texts at once.
TEST_F(PostgreSQLOnly, APreparedTextFollowsAChangedTable) {
  testing_support::TestDatabase database(testing_support::Backend::kPostgres);
  auto connection = database.connect();
  connection->exec("CREATE TABLE changing (a INTEGER); INSERT INTO changing VALUES (1)");
  const auto columns = [&] {
    auto query = connection->prepare("SELECT * FROM changing");
    EXPECT_TRUE(query->step());
    return query->columnCount();
  };
  EXPECT_EQ(columns(), 1);
  EXPECT_EQ(columns(), 1);  // now prepared
  database.connect()->exec("ALTER TABLE changing ADD COLUMN b INTEGER");
  EXPECT_EQ(columns(), 2);
  EXPECT_EQ(columns(), 2);
  connection->exec("ALTER TABLE changing ADD COLUMN c INTEGER");
  EXPECT_EQ(connection->queryValue("SELECT COUNT(*) FROM pg_prepared_statements").asInteger(), 0);
  EXPECT_EQ(columns(), 3);
}

}  // namespace
