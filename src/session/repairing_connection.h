// The session's connection: it notices when the database reports damage and repairs the
// tables before the next use, so the request that met the damage fails and the next works.
#pragma once

#include <memory>
#include <string>

#include "db/connection.h"
#include "db/error.h"

namespace session {

// Forwards everything to `inner`. When a statement fails because the database is damaged
// (db::Error kCorrupt), the error goes on to the caller as it is, and once no transaction
// is open any more (at once, or when the caller's transaction has been rolled back) every
// stored table is repaired through Connection::repairTable. A table the repair cannot
// cure is reported to the server operator, titled "Error"; it is tried again after the
// next damage report only.
class RepairingConnection final : public db::Connection {
 public:
  explicit RepairingConnection(std::unique_ptr<db::Connection> inner);

  const db::Dialect& dialect() const override { return inner_->dialect(); }
  const std::string& describe() const override { return inner_->describe(); }
  void exec(std::string_view sql) override;
  std::unique_ptr<db::Statement> prepare(std::string_view sql) override;
  std::unique_ptr<db::BulkInsert> bulkInsert(std::string_view table, const std::vector<std::string>& columns) override;
  std::optional<std::int64_t> lastInsertRowId() const override { return inner_->lastInsertRowId(); }
  void setReconnectHandler(std::function<void()> handler) override { inner_->setReconnectHandler(std::move(handler)); }
  void useWriteAheadLog() override;
  void releaseMemory() override { inner_->releaseMemory(); }

  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  int transactionDepth() const override { return inner_->transactionDepth(); }

  std::vector<std::string> tables() override;
  bool tableExists(std::string_view table) override;
  db::TableInfo table(std::string_view table) override;
  void repairTable(std::string_view table) override { inner_->repairTable(table); }

  // Takes note of a failure of this connection or of one of its statements: a damage
  // report asks for the repair, which runs at once when no transaction is open.
  void noteFailure(const db::Error& failure);

 private:
  // Repairs when damage was reported and no transaction is open.
  void repairWhenDue();

  std::unique_ptr<db::Connection> inner_;
  bool damaged_ = false;
};

}  // namespace session
