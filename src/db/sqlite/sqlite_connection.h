// A connection to a SQLite database file (WAL journal, full sync, busy timeout); the
// writers of one process queue in order for the file instead of polling its lock.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <memory>
#include <string>

#include "db/connection.h"
#include "db/error.h"
#include "db/open.h"
#include "db/sqlite/sqlite_dialect.h"
#include "db/sqlite/sqlite_statement_cache.h"
#include "db/sqlite/sqlite_writer_queue.h"

struct sqlite3;

namespace db {

class SqliteConnection final : public Connection {
 public:
  // Opens (creating when missing) the database file. Throws db::Error: kCannotOpen when
  // the folder is missing or not a folder, kNotADatabase for a file that is not a
  // database (left untouched), kCorrupt for a damaged one.
  static std::unique_ptr<SqliteConnection> open(const std::filesystem::path& file, const OpenOptions& options);
  ~SqliteConnection() override;

  const Dialect& dialect() const override { return dialect_; }
  const std::string& describe() const override { return describe_; }
  void exec(std::string_view sql) override;
  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  std::unique_ptr<BulkInsert> bulkInsert(std::string_view table, const std::vector<std::string>& columns) override;

  std::optional<std::int64_t> lastInsertRowId() const override;
  void useWriteAheadLog() override;

  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  int transactionDepth() const override { return depth_; }

  std::vector<std::string> tables() override;
  bool tableExists(std::string_view table) override;
  TableInfo table(std::string_view table) override;
  void repairTable(std::string_view table) override;

  // The raw handle, for the statements of this backend.
  sqlite3* handle() const { return db_; }
  // The compiled statements kept for reuse; a statement outliving the connection finds
  // it gone and finalizes its own.
  const std::shared_ptr<SqliteStatementCache>& statementCache() const { return statements_; }
  void releaseMemory() override;
  // A db::Error for a failed SQLite call: `doing` says what failed ("run", "prepare"),
  // the message names the file and the statement.
  Error error(int code, std::string_view doing, std::string_view sql = {}) const;

  // Waits for this connection's turn among the process's writers to the file (see
  // SqliteWriterQueue); throws db::Error kBusy after the busy timeout. A turn already
  // held is kept. endWriterTurn() passes it on; both are no-ops for a database that
  // has no file (in memory).
  void takeWriterTurn();
  void endWriterTurn();
  bool holdsWriterTurn() const { return writerTurn_; }

 private:
  // Runs transaction control: unlike exec, it keeps the compiled statements.
  void runControl(std::string_view sql);
  SqliteConnection(sqlite3* db, std::string describe, std::chrono::milliseconds busyTimeout);
  // The schema ("main" or "temp") and stored name of a table, if it exists.
  std::optional<std::pair<std::string, std::string>> locate(std::string_view table);

  sqlite3* db_;
  std::string describe_;
  SqliteDialect dialect_;
  int depth_ = 0;
  std::chrono::milliseconds busyTimeout_;
  std::shared_ptr<SqliteWriterQueue> writers_;  // null for a database without a file
  std::shared_ptr<SqliteStatementCache> statements_;
  bool writerTurn_ = false;
  bool keepsMap_ = false;  // holds one of the process's kept memory maps
};

}  // namespace db
