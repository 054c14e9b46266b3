// Binding, stepping and reading columns of SQLite statements.
#include "db/sqlite/sqlite_statement.h"

#include <sqlite3.h>

#include "db/catalogue.h"
#include "db/error.h"
#include "db/sqlite/sqlite_connection.h"

namespace db {
namespace {

bool onlySpaceAndComments(const char* tail) {
  for (const char* p = tail; *p != '\0'; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ';') continue;
    if (p[0] == '-' && p[1] == '-') {
      while (*p != '\0' && *p != '\n') ++p;
      // Leaving here keeps the loop's own ++p from stepping past the terminating zero.
      if (*p == '\0') break;
      continue;
    }
    return false;
  }
  return true;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary text, such as the
// one bind() makes for a date, may be gone before the statement runs.
void bindText(sqlite3_stmt* stmt, int position, const std::string& text) {
  sqlite3_bind_text(stmt, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql)
    : connection_(connection), cache_(connection.statementCache()), sql_(sql) {
  // A kept statement brings its column names and kinds along, so neither compiling nor
  // readColumns() is needed.
  if (std::optional<SqliteStatementCache::Entry> kept = connection.statementCache()->take(sql_)) {
    stmt_ = kept->stmt;
    names_ = std::move(kept->names);
    declared_ = std::move(kept->declared);
    // SQLite's counter runs on across reuse, so its present value is the baseline. Starting from 0
    // would make step() read the columns again for a recompilation already accounted for.
    reprepares_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    return;
  }
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(connection_.handle(), sql_.data(), static_cast<int>(sql_.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
  if (rc != SQLITE_OK) throw connection_.error(rc, "could not prepare a statement", sql_);
  // SQLite reports success with a null statement for text that is empty or all comment. The
  // statement is finalized by hand because the destructor doesn't run when a constructor throws.
  if (stmt_ == nullptr || (tail != nullptr && !onlySpaceAndComments(tail))) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw Error("could not prepare a statement on " + connection_.describe() +
                ": the text holds no statement or more than one: " + sql_);
  }
  readColumns();
}

// Fills names_ and declared_ in step, one entry per result column, and records the recompilation
// count they belong to. step() calls it again when that count has moved.
void SqliteStatement::readColumns() {
  names_.clear();
  declared_.clear();
  reprepares_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
  const int count = sqlite3_column_count(stmt_);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(stmt_, i);
    names_.emplace_back(name != nullptr ? name : "");
    const char* declared = sqlite3_column_decltype(stmt_, i);
    ValueKind kind = ValueKind::kNull;
    // An expression such as count(*) has no declared type and stays kNull, which tells column() to
    // go by the stored value alone.
    if (declared != nullptr) {
      ColumnInfo info;
      info.declaredType = declared;
      classifyDeclaredType(info);
      // These kinds have no storage class of their own in SQLite, so the declared type is the only
      // hint to them. A VARCHAR(40) column therefore stays kNull.
      if (info.kind == ValueKind::kDate || info.kind == ValueKind::kTime || info.kind == ValueKind::kDateTime ||
          info.kind == ValueKind::kBoolean) {
        kind = info.kind;
      }
    }
    declared_.push_back(kind);
  }
}

// Works through the weak pointer and leaves connection_ alone, since the connection may already be
// destroyed.
SqliteStatement::~SqliteStatement() {
  const std::shared_ptr<SqliteStatementCache> cache = cache_.lock();
  if (cache == nullptr || stmt_ == nullptr) {
    sqlite3_finalize(stmt_);
    return;
  }
  // The reset ends a read still in progress, so the kept statement holds no lock. A reset leaves
  // bindings in place, hence the separate clearing: the next user would otherwise inherit old
  // values.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  cache->give({std::move(sql_), stmt_, std::move(names_), std::move(declared_)});
}

// Positions start at 1, as in SQLite, while column indexes start at 0.
void SqliteStatement::bind(int position, const Value& value) {
  if (position < 1 || position > sqlite3_bind_parameter_count(stmt_)) {
    throw Error(ErrorKind::kNoSuchObject, "no parameter " + std::to_string(position) + " in the statement " + sql_);
  }
  // SQLite refuses to bind to a statement that is still running. Resetting here lets a caller
  // repeat bind and step without calling reset(); parameters not bound again keep their values.
  if (done_ || sqlite3_stmt_busy(stmt_)) reset();
  int rc = SQLITE_OK;
  switch (value.kind()) {
    case ValueKind::kNull: rc = sqlite3_bind_null(stmt_, position); break;
    case ValueKind::kInteger: rc = sqlite3_bind_int64(stmt_, position, value.integer()); break;
    case ValueKind::kDecimal: rc = sqlite3_bind_double(stmt_, position, value.decimal()); break;
    case ValueKind::kBoolean: rc = sqlite3_bind_int(stmt_, position, value.boolean() ? 1 : 0); break;
    case ValueKind::kText: bindText(stmt_, position, value.text()); break;
    case ValueKind::kDate:
    case ValueKind::kTime:
    case ValueKind::kDateTime: bindText(stmt_, position, value.asText()); break;
    case ValueKind::kBlob: {
      const Blob& blob = value.asBlob();
      rc = sqlite3_bind_blob(stmt_, position, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) throw connection_.error(rc, "could not bind a value", sql_);
}

void SqliteStatement::bind(std::string_view name, const Value& value) {
  std::string key(name);
  // The prefix is part of the name in SQLite, so "id" is looked up as ":id", while "@id" and "$id"
  // are used as given.
  if (key.empty() || (key[0] != ':' && key[0] != '@' && key[0] != '$')) key.insert(0, ":");
  const int position = sqlite3_bind_parameter_index(stmt_, key.c_str());
  if (position == 0) throw Error(ErrorKind::kNoSuchObject, "no parameter " + key + " in the statement " + sql_);
  bind(position, value);
}

void SqliteStatement::clearBindings() { sqlite3_clear_bindings(stmt_); }

// This is the highest parameter number, not the number of uses: ?1 written twice counts as 1.
int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool SqliteStatement::step() {
  // SQLite would start a finished statement afresh on the next step, running a write a second
  // time. This guard holds until reset() or a bind.
  if (done_) return false;
  // A write outside any transaction of ours is a transaction of its own: it queues with
  // the other writers of this process for as long as this step runs.
  const bool ownTurn = connection_.transactionDepth() == 0 && !connection_.holdsWriterTurn() &&
                       !sqlite3_stmt_readonly(stmt_) && sqlite3_get_autocommit(connection_.handle());
  // May throw kBusy, in which case nothing has run and the statement can be stepped again.
  if (ownTurn) connection_.takeWriterTurn();
  const int rc = sqlite3_step(stmt_);
  // The turn is passed on before rc is looked at, so a failed step gives it up as well.
  if (ownTurn) connection_.endWriterTurn();
  // A kept statement that SQLite compiled again for a changed schema may read other columns.
  if (sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepares_) readColumns();
  if (rc == SQLITE_ROW) return true;
  // Set for a failure too: after the exception, step() returns false until the statement is reset.
  done_ = true;
  if (rc == SQLITE_DONE) {
    // SQLite counts the rows of the connection's last finished INSERT, UPDATE or DELETE, without
    // those changed by triggers. After a SELECT the number still belongs to an earlier write.
    changes_ = sqlite3_changes64(connection_.handle());
    return false;
  }
  // Built before the reset, so it describes the failed step and not a later call.
  Error failure = connection_.error(rc, "could not run a statement", sql_);
  sqlite3_reset(stmt_);
  throw failure;
}

void SqliteStatement::reset() {
  // The result is ignored because it repeats the error of the last step, which step() has already
  // thrown. Bindings survive.
  sqlite3_reset(stmt_);
  done_ = false;
}

const std::string& SqliteStatement::columnName(int index) const {
  if (index < 0 || index >= columnCount()) {
    throw Error(ErrorKind::kNoSuchObject, "no column " + std::to_string(index) + " in the result of " + sql_);
  }
  return names_[index];
}

// The stored type of this row's value decides first and the declared kind second, because SQLite
// lets one column hold values of different types.
Value SqliteStatement::column(int index) const {
  if (index < 0 || index >= columnCount()) {
    throw Error(ErrorKind::kNoSuchObject, "no column " + std::to_string(index) + " in the result of " + sql_);
  }
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(stmt_, index);
      // In a BOOLEAN column 0 is false and any other integer, 2 for instance, is true.
      if (declared_[index] == ValueKind::kBoolean) return Value(v != 0);
      return Value(static_cast<std::int64_t>(v));
    }
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB: {
      // For an empty blob SQLite returns a null pointer and size 0, which makes an empty range and
      // so an empty Blob.
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, index));
      const int size = sqlite3_column_bytes(stmt_, index);
      return Value(Blob(data, data + size));
    }
    default: break;
  }
  // The text is fetched before its size, since fetching may convert the value and change its byte
  // count.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  const std::string_view text(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
  switch (declared_[index]) {
    case ValueKind::kDate:
      // Text that doesn't parse leaves the switch and is returned as plain text, so a DATE column
      // holding 'unknown' can still be read.
      if (auto d = util::Date::parseIso(text)) return Value(*d);
      break;
    case ValueKind::kTime: {
      const Value raw(text);
      // asTime() reports unreadable text by throwing, so the catch does here what the break does
      // for dates.
      try {
        return Value(raw.asTime());
      } catch (const Error&) {
        return raw;
      }
    }
    case ValueKind::kDateTime:
      if (auto dt = util::DateTime::parseIso(text)) return Value(*dt);
      break;
    case ValueKind::kBoolean: {
      const Value raw(text);
      try {
        return Value(raw.asBoolean());
      } catch (const Error&) {
        return raw;
      }
    }
    default: break;
  }
  return Value(text);
}

}  // namespace db
