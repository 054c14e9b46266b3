// The scope guard around Connection::begin/commit/rollback.
#include "db/transaction.h"

#include "db/error.h"

namespace db {

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
  connection_.begin(kind == Kind::kWrite);
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    connection_.rollback();
  } catch (...) {
    // A rollback after a failure must not hide the failure that led here.
  }
}

void Transaction::commit() {
  if (!open_) throw Error("commit of a transaction that has already ended on " + connection_.describe());
  open_ = false;
  try {
    connection_.commit();
  } catch (...) {
    // A commit that failed (a busy database, a deferred constraint) leaves the
    // transaction open; end it so the connection stays usable.
    try {
      connection_.rollback();
    } catch (...) {
    }
    throw;
  }
}

void Transaction::rollback() {
  if (!open_) return;
  open_ = false;
  connection_.rollback();
}

}  // namespace db
