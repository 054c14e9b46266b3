// A transaction for the life of a scope: rolled back unless committed.
#pragma once

#include "db/connection.h"

namespace db {

class Transaction {
 public:
  enum class Kind {
    kRead,   // plain transaction; SQLite takes locks as statements need them
    kWrite,  // holds the database-wide write lock from the start (see Connection::begin)
  };

  // Starts the transaction; inside another one it becomes a savepoint (on SQLite a
  // savepoint cannot take the write lock ahead, so make write transactions the outer
  // ones). Throws db::Error (kBusy when the write lock could not be had within the busy
  // timeout).
  Transaction(Connection& connection, Kind kind);
  // Rolls back when neither commit() nor rollback() was called; never throws.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace db
