// Fresh databases for tests, on SQLite and (when QUORVAL_TEST_PG names a server) on
// PostgreSQL, and a parameterised fixture that runs one test on each.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "db/connection.h"
#include "db/open.h"
#include "support/temp_dir.h"

namespace testing_support {

enum class Backend { kSqlite, kPostgres };

// "SQLite" or "PostgreSQL"; also the suffix of each parameterised test's name, so a run
// can pick one backend with `ctest -R PostgreSQL`.
std::string backendName(Backend backend);
std::string backendParamName(const ::testing::TestParamInfo<Backend>& info);
// How GoogleTest prints a Backend parameter.
void PrintTo(Backend backend, std::ostream* out);

// The server URL of QUORVAL_TEST_PG, or nullopt when it is not set.
std::optional<std::string> postgresUrl();

// An empty database of its own: a SQLite file in a temporary folder, or a schema of its
// own in the PostgreSQL database of QUORVAL_TEST_PG, dropped with everything in it when
// the object goes. Throws std::runtime_error for PostgreSQL when the variable is not set.
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // A new connection to this database; every connection sees the same stored data.
  std::unique_ptr<db::Connection> connect(const db::OpenOptions& options = {}) const;
  // The path or URL that db::open takes for it.
  const std::string& location() const { return location_; }
  Backend backend() const { return backend_; }
  // The temporary folder of the test (also for the PostgreSQL backend).
  const TempDir& folder() const { return folder_; }

 private:
  Backend backend_;
  TempDir folder_;
  std::string location_;
  std::string schema_;  // PostgreSQL only
};

// For TEST_P tests that must hold on every backend. PostgreSQL cases are skipped when
// QUORVAL_TEST_PG is not set. Instantiate with QUORVAL_ON_ALL_BACKENDS(Suite).
class DatabaseTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestDatabase& database() { return *database_; }
  // The test's first connection, opened in SetUp.
  db::Connection& connection() { return *connection_; }

 private:
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<db::Connection> connection_;
};

}  // namespace testing_support

#define QUORVAL_ON_ALL_BACKENDS(Suite)                                                                      \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                               \
                           ::testing::Values(::testing_support::Backend::kSqlite,                         \
                                             ::testing_support::Backend::kPostgres),                      \
                           ::testing_support::backendParamName)
