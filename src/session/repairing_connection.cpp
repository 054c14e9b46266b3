// RepairingConnection and the statements and bulk inserts it hands out.
#include "session/repairing_connection.h"

#include "db/error.h"
#include "util/files.h"

namespace session {
namespace {

// Runs `action` on behalf of `owner`, telling it of a database failure before passing it on.
template <class Action>
auto watched(RepairingConnection& owner, Action&& action) -> decltype(action()) {
  try {
    return action();
  } catch (const db::Error& failure) {
    // The failure is noted while the original exception is still being handled. repairWhenDue()
    // catches the standard exceptions of its own work, so they do not replace the error that the
    // caller is about to receive.
    owner.noteFailure(failure);
    throw;
  }
}

// Passes every call to the inner statement, but watches step(), so that damage met while rows are
// read or written reaches the owner. It holds the owner by reference, so the connection must
// outlive its statements.
class WatchedStatement final : public db::Statement {
 public:
  WatchedStatement(RepairingConnection& owner, std::unique_ptr<db::Statement> inner)
      : owner_(owner), inner_(std::move(inner)) {}
  void bind(int position, const db::Value& value) override { inner_->bind(position, value); }
  void bind(std::string_view name, const db::Value& value) override { inner_->bind(name, value); }
  void clearBindings() override { inner_->clearBindings(); }
  int parameterCount() const override { return inner_->parameterCount(); }
  bool step() override { return watched(owner_, [&] { return inner_->step(); }); }
  void reset() override { inner_->reset(); }
  std::int64_t changes() const override { return inner_->changes(); }
  int columnCount() const override { return inner_->columnCount(); }
  const std::string& columnName(int index) const override { return inner_->columnName(index); }
  db::Value column(int index) const override { return inner_->column(index); }
  const std::string& sql() const override { return inner_->sql(); }

 private:
  RepairingConnection& owner_;
  std::unique_ptr<db::Statement> inner_;
};

class WatchedBulkInsert final : public db::BulkInsert {
 public:
  WatchedBulkInsert(RepairingConnection& owner, std::unique_ptr<db::BulkInsert> inner)
      : owner_(owner), inner_(std::move(inner)) {}
  void add(const std::vector<db::Value>& row) override { watched(owner_, [&] { inner_->add(row); }); }
  std::int64_t finish() override { return watched(owner_, [&] { return inner_->finish(); }); }

 private:
  RepairingConnection& owner_;
  std::unique_ptr<db::BulkInsert> inner_;
};

}  // namespace

RepairingConnection::RepairingConnection(std::unique_ptr<db::Connection> inner) : inner_(std::move(inner)) {}

void RepairingConnection::noteFailure(const db::Error& failure) {
  // The flag is only ever set here. Inside a transaction it stays set, because repairWhenDue()
  // returns early until the depth is back to 0.
  if (failure.isCorrupt()) damaged_ = true;
  repairWhenDue();
}

void RepairingConnection::repairWhenDue() {
  if (!damaged_ || inner_->transactionDepth() > 0) return;
  // Cleared before the work starts, so a repair that fails is not repeated on every following
  // call; only a new damage report sets it again.
  damaged_ = false;
  std::vector<std::string> names;
  try {
    // Asks the inner connection directly. Going through this class's own tables() would report a
    // damaged catalogue back to noteFailure() and start the repair again from within itself.
    names = inner_->tables();
  } catch (const std::exception& failure) {
    util::showOperatorMessage(failure.what(), "Error");
    return;
  }
  for (const std::string& name : names) {
    // Caught per table, so one that cannot be repaired does not keep the others from their turn.
    try {
      inner_->repairTable(name);
    } catch (const std::exception& failure) {
      // The connection's own message says what remains damaged and that a backup is the cure.
      util::showOperatorMessage("Table " + name + " is damaged and could not be repaired: " + failure.what(), "Error");
    }
  }
}

void RepairingConnection::exec(std::string_view sql) {
  repairWhenDue();
  watched(*this, [&] { inner_->exec(sql); });
}

std::unique_ptr<db::Statement> RepairingConnection::prepare(std::string_view sql) {
  repairWhenDue();
  // Preparing is watched as well as stepping, since the database can report damage in either.
  return std::make_unique<WatchedStatement>(*this, watched(*this, [&] { return inner_->prepare(sql); }));
}

std::unique_ptr<db::BulkInsert> RepairingConnection::bulkInsert(std::string_view table,
                                                                const std::vector<std::string>& columns) {
  repairWhenDue();
  return std::make_unique<WatchedBulkInsert>(*this, watched(*this, [&] { return inner_->bulkInsert(table, columns); }));
}

void RepairingConnection::useWriteAheadLog() { watched(*this, [&] { inner_->useWriteAheadLog(); }); }

void RepairingConnection::begin(bool write) {
  // The last chance to repair before the depth rises above 0, after which a pending repair has to
  // wait for the transaction to end.
  repairWhenDue();
  watched(*this, [&] { inner_->begin(write); });
}

// A successful commit does not start a pending repair; the next exec, prepare, bulkInsert or begin
// does.
void RepairingConnection::commit() { watched(*this, [&] { inner_->commit(); }); }

void RepairingConnection::rollback() {
  inner_->rollback();
  // Runs only after the inner rollback, which lowers the depth. If an outer transaction is still
  // open, the repair goes on waiting.
  repairWhenDue();
}

std::vector<std::string> RepairingConnection::tables() {
  return watched(*this, [&] { return inner_->tables(); });
}

bool RepairingConnection::tableExists(std::string_view table) {
  return watched(*this, [&] { return inner_->tableExists(table); });
}

db::TableInfo RepairingConnection::table(std::string_view table) {
  return watched(*this, [&] { return inner_->table(table); });
}

}  // namespace session
