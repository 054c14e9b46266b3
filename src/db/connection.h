// One connection to a database: statements, transactions and the catalogue.
// A connection is used by one thread at a time (a session serves one request at a
// time); different connections may run in parallel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/bulk_insert.h"
#include "db/catalogue.h"
#include "db/dialect.h"
#include "db/statement.h"
#include "db/value.h"

namespace db {

class Connection {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual const Dialect& dialect() const = 0;
  // What the connection is to, for messages: the database file, or the server URL
  // with any password left out.
  virtual const std::string& describe() const = 0;

  // Runs one or more statements without parameters or results. Throws db::Error.
  virtual void exec(std::string_view sql) = 0;
  // Prepares a statement (parameters `?` or `:name`). Throws db::Error for bad SQL.
  virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
  // Prepares, binds `params` to `?` in order, and runs to the end; returns the rows changed.
  std::int64_t execute(std::string_view sql, const std::vector<Value>& params = {});
  // The first column of the first row of a query, or null when there is no row.
  Value queryValue(std::string_view sql, const std::vector<Value>& params = {});

  // Inserts many rows into one table the fastest way the backend knows (a prepared
  // statement in SQLite, COPY in PostgreSQL). Names are checked against the catalogue.
  virtual std::unique_ptr<BulkInsert> bulkInsert(std::string_view table, const std::vector<std::string>& columns) = 0;

  // The rowid the last INSERT of this connection gave, on backends that keep one (SQLite:
  // also the value of an INTEGER PRIMARY KEY identity); nullopt elsewhere, where the
  // statement reads it back with RETURNING instead.
  virtual std::optional<std::int64_t> lastInsertRowId() const { return std::nullopt; }

  // Runs after a lost connection to a server was made again (outside a transaction),
  // before the statement that found it lost: temporary tables are gone at that point,
  // so this is where a session creates its scratch table again. Backends whose
  // connection cannot be lost (SQLite) never call it.
  virtual void setReconnectHandler(std::function<void()> handler) { (void)handler; }

  // Makes readers and the writer stop waiting for each other where the backend needs
  // telling (SQLite's write-ahead log; a new database gets it at open). Called by the
  // owner of the data once it has recognised the database as its own; outside a transaction.
  virtual void useWriteAheadLog() {}

  // Gives back what the connection holds only while it serves a request (SQLite: the
  // pages it cached, which the next request reads again). Does nothing inside a
  // transaction; never throws.
  virtual void releaseMemory() {}

  // Transactions; use db::Transaction rather than these. Nested calls become savepoints.
  // A write transaction holds the database-wide write lock from its start
  // (BEGIN IMMEDIATE, or an advisory lock), so conflicting writes never interleave.
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual int transactionDepth() const = 0;

  // The catalogue. Names are matched without regard to letter case; temporary tables
  // of this connection are included and hide stored tables of the same name.
  virtual std::vector<std::string> tables() = 0;   // stored tables, as stored
  virtual bool tableExists(std::string_view table) = 0;
  // Columns, indexes and key of a table; throws db::Error (kNoSuchObject) naming the
  // table when it does not exist.
  virtual TableInfo table(std::string_view table) = 0;

  // Rebuilds the indexes of a table and checks it; throws db::Error (kCorrupt) with
  // the findings when the check still reports damage.
  virtual void repairTable(std::string_view table) = 0;

 protected:
  Connection() = default;
};

}  // namespace db
