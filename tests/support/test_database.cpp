// Test databases: a temporary SQLite file, or a PostgreSQL schema per test.
#include "support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace testing_support {

// Gives each test a database of its own, a file in a temporary folder or a fresh PostgreSQL
// schema, and removes it afterwards. DatabaseTest ties this to a test's set-up and tear-down.
std::string backendName(Backend backend) { return backend == Backend::kSqlite ? "SQLite" : "PostgreSQL"; }

std::string backendParamName(const ::testing::TestParamInfo<Backend>& info) { return backendName(info.param); }

void PrintTo(Backend backend, std::ostream* out) { *out << backendName(backend); }

std::optional<std::string> postgresUrl() {
  const char* url = std::getenv("QUORVAL_TEST_PG");
  // A variable set to nothing counts as unset.
  if (url == nullptr || *url == '\0') return std::nullopt;
  return std::string(url);
}

namespace {

std::string uniqueSchemaName() {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The process ID separates test programs running at once, the counter the databases within one,
  // and the random part leftovers of earlier runs, as in t4711_1_52093.
  return "t" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" + std::to_string(random() % 100000);
}

// The URL with a search_path that puts the test's schema first.
std::string withSchema(const std::string& url, const std::string& schema) {
  // Joins on to a query the URL may already have; %3D is an escaped equals sign inside the value
  // of options.
  const char separator = url.find('?') == std::string::npos ? '?' : '&';
  return url + separator + "options=-csearch_path%3D" + schema;
}

}  // namespace

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
  if (backend_ == Backend::kSqlite) {
    location_ = (folder_ / "PL.sqlite").string();
    return;
  }
  const auto url = postgresUrl();
  if (!url) throw std::runtime_error("QUORVAL_TEST_PG is not set: no PostgreSQL server for the test");
  schema_ = uniqueSchemaName();
  db::open(*url)->exec("CREATE SCHEMA " + schema_);
  location_ = withSchema(*url, schema_);
}

TestDatabase::~TestDatabase() {
  // Empty for SQLite, whose file goes with folder_.
  if (schema_.empty()) return;
  try {
    db::open(*postgresUrl())->exec("DROP SCHEMA " + schema_ + " CASCADE");
  } catch (const std::exception& e) {
    // An exception leaving a destructor would end the program, so it becomes a test failure.
    ADD_FAILURE() << "could not drop the test schema " << schema_ << ": " << e.what();
  }
}

std::unique_ptr<db::Connection> TestDatabase::connect(const db::OpenOptions& options) const {
  return db::open(location_, options);
}

void DatabaseTest::SetUp() {
  if (GetParam() == Backend::kPostgres && !postgresUrl()) {
    GTEST_SKIP() << "QUORVAL_TEST_PG is not set (run through scripts/pg-test-cluster)";
  }
  database_ = std::make_unique<TestDatabase>(GetParam());
  connection_ = database_->connect();
}

void DatabaseTest::TearDown() {
  // Closed first, since locks held by an open connection could block the schema's drop.
  connection_.reset();
  database_.reset();
}

}  // namespace testing_support
