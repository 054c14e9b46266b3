// A connection to a PostgreSQL server through libpq.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/error.h"
#include "db/open.h"
#include "db/postgres/pg_dialect.h"
#include "db/postgres/pg_prepared_texts.h"

struct pg_conn;
struct pg_result;

namespace db {

class PgConnection final : public Connection {
 public:
  // Connects to the server named by the URL. Throws db::Error naming the URL without its
  // password: kAuthentication for a refused user or password, kCannotOpen otherwise.
  static std::unique_ptr<PgConnection> open(const std::string& url, const OpenOptions& options);
  ~PgConnection() override;

  const Dialect& dialect() const override { return dialect_; }
  const std::string& describe() const override { return describe_; }
  void exec(std::string_view sql) override;
  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  std::unique_ptr<BulkInsert> bulkInsert(std::string_view table, const std::vector<std::string>& columns) override;

  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  int transactionDepth() const override { return depth_; }

  std::vector<std::string> tables() override;
  bool tableExists(std::string_view table) override;
  TableInfo table(std::string_view table) override;
  void repairTable(std::string_view table) override;

  void setReconnectHandler(std::function<void()> handler) override { reconnectHandler_ = std::move(handler); }

  // For this backend's statements and bulk inserts.
  pg_conn* handle() const { return conn_; }
  // Increases whenever the connection is made again; server-side prepared statements
  // of an older generation are gone.
  std::uint64_t generation() const { return generation_; }
  std::string nextStatementName() { return "qs" + std::to_string(++statementCounter_); }
  // Makes the connection again when it was lost, unless inside a transaction; outside one it
  // first reads what waits on the socket, so a connection the server ended while idle is
  // noticed before a statement is sent on it.
  void ensureConnected();
  // A db::Error for a failed result (or a lost connection when `result` is null).
  Error error(const pg_result* result, std::string_view doing, std::string_view sql = {}) const;
  // Deallocates a server-side prepared statement now, or after the transaction ends
  // when the transaction has failed.
  void releasePrepared(const std::string& name, std::uint64_t generation);
  // The server-side name to run `text` with, preparing it on its second run on this
  // connection; empty to run it unnamed. Throws db::Error naming `sql` (the statement as
  // written) when preparing fails.
  std::string preparedName(const std::string& text, int parameterCount, std::string_view sql);
  // Forgets the prepared form of `text`, whose result columns changed under it.
  void forgetPrepared(const std::string& text);

 private:
  PgConnection(pg_conn* conn, std::string describe, const OpenOptions& options);
  void applySessionSettings();
  void flushReleases();
  // Forgets what depends on the tables' columns: COPY statements and prepared texts.
  void forgetSchema();
  std::optional<std::pair<std::string, std::string>> locate(std::string_view table);  // oid, stored name

  pg_conn* conn_;
  std::string describe_;
  OpenOptions options_;
  PgDialect dialect_;
  int depth_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t statementCounter_ = 0;
  std::vector<std::string> pendingReleases_;
  PgPreparedTexts prepared_;
  std::function<void()> reconnectHandler_;
  // COPY statements by table and column list. Finding one reads the catalogue three times, and
  // every schedule request writes its scratch rows with one; a schema change or a new
  // connection forgets them.
  std::map<std::string, std::string> copyStatements_;
};

}  // namespace db
