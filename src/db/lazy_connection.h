// A connection that is made when first used: an object that may never need the database
// (a session still at its login page) holds no connection, and no file or socket, until then.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "db/connection.h"

namespace db {

// Forwards everything to the connection `open` makes, calling `open` at the first call that
// needs the database (the dialect and describe() included). When `open` throws, the error
// goes to that caller and the next call tries again. Statements, table and query objects
// made over this connection work unchanged. Like any connection, used by one thread at a time.
class LazyConnection final : public Connection {
 public:
  using Opener = std::function<std::unique_ptr<Connection>()>;
  explicit LazyConnection(Opener open);

  // Whether the real connection has been made.
  bool isOpen() const { return inner_ != nullptr; }

  const Dialect& dialect() const override { return connection().dialect(); }
  const std::string& describe() const override { return connection().describe(); }
  void exec(std::string_view sql) override { connection().exec(sql); }
  std::unique_ptr<Statement> prepare(std::string_view sql) override { return connection().prepare(sql); }
  std::unique_ptr<BulkInsert> bulkInsert(std::string_view table, const std::vector<std::string>& columns) override {
    return connection().bulkInsert(table, columns);
  }
  std::optional<std::int64_t> lastInsertRowId() const override;
  // Kept until the connection is made when it is not made yet.
  void setReconnectHandler(std::function<void()> handler) override;
  void useWriteAheadLog() override { connection().useWriteAheadLog(); }
  void releaseMemory() override {
    if (inner_ != nullptr) inner_->releaseMemory();
  }

  void begin(bool write) override { connection().begin(write); }
  void commit() override { connection().commit(); }
  void rollback() override { connection().rollback(); }
  // 0 while not made: no transaction can be open then.
  int transactionDepth() const override { return inner_ ? inner_->transactionDepth() : 0; }

  std::vector<std::string> tables() override { return connection().tables(); }
  bool tableExists(std::string_view table) override { return connection().tableExists(table); }
  TableInfo table(std::string_view table) override { return connection().table(table); }
  void repairTable(std::string_view table) override { connection().repairTable(table); }

 private:
  // The real connection, made now when it is not made yet.
  Connection& connection() const;

  Opener open_;
  std::function<void()> reconnectHandler_;
  mutable std::unique_ptr<Connection> inner_;
};

}  // namespace db
