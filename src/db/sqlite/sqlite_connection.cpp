// Opening a SQLite file safely, transactions as savepoints when nested, the catalogue.
#include "db/sqlite/sqlite_connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include "db/bulk_insert.h"
#include "db/sql_text.h"
#include "db/sqlite/sqlite_statement.h"

namespace db {
namespace {

// Pages a connection may cache while it serves a request (SQLite's default is 2 MiB, less
// than the part of a six-month database a month of all resources reads, so those pages
// would be read again and again). releaseMemory gives them back after the request.
constexpr int kCacheKibibytes = 32 * 1024;
// What releaseMemory keeps: the pages used last, enough for one resource's week or month
// to be shown again without reading the file.
constexpr int kKeptCacheKibibytes = 1024;

// Reads go through a memory map of the file: a page is used where the kernel keeps it,
// not copied into each connection's cache by a read call.
constexpr std::int64_t kMappedBytes = std::int64_t{1} << 30;
// Connections that keep their map between requests. Each map counts in the process's
// resident memory, even though all of them share the kernel's one copy of the file, so
// the rest unmap after each request (mapping again costs them about a millisecond).
constexpr int kKeptMaps = 8;
std::atomic<int> keptMaps{0};

// Compiled statements kept per connection: the queries of the busiest page and then some.
constexpr std::size_t kCachedStatements = 64;

bool journalModeIsWal(sqlite3* db) {
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &query, nullptr) != SQLITE_OK) return false;
  const bool wal = sqlite3_step(query) == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) == "wal";
  sqlite3_finalize(query);
  return wal;
}

ErrorKind kindOf(int code, std::string_view message) {
  switch (code & 0xFF) {
    case SQLITE_CORRUPT: return ErrorKind::kCorrupt;
    case SQLITE_NOTADB: return ErrorKind::kNotADatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorKind::kBusy;
    case SQLITE_CANTOPEN: return ErrorKind::kCannotOpen;
    case SQLITE_CONSTRAINT:
      return message.find(" characters") != std::string_view::npos && message.find("CHECK") != std::string_view::npos
                 ? ErrorKind::kTooLong
                 : ErrorKind::kConstraint;
    default: return ErrorKind::kGeneral;
  }
}

// Writes rows with one prepared INSERT inside a transaction: its own when the caller has
// none, so that the rows cost one commit (one sync to disk) instead of one each.
class SqliteBulkInsert final : public BulkInsert {
 public:
  SqliteBulkInsert(Connection& connection, std::unique_ptr<Statement> insert)
      : connection_(connection), insert_(std::move(insert)) {}
  ~SqliteBulkInsert() override {
    if (!ownTransaction_) return;
    try {
      connection_.rollback();
    } catch (...) {
      // Dropping unfinished rows must not throw from a destructor.
    }
  }
  void add(const std::vector<Value>& row) override {
    if (!ownTransaction_ && connection_.transactionDepth() == 0) {
      connection_.begin(false);
      ownTransaction_ = true;
    }
    if (static_cast<int>(row.size()) != insert_->parameterCount()) {
      throw Error("a row of " + std::to_string(row.size()) + " values for " +
                  std::to_string(insert_->parameterCount()) + " columns in " + insert_->sql());
    }
    for (std::size_t i = 0; i < row.size(); ++i) insert_->bind(static_cast<int>(i + 1), row[i]);
    insert_->execute();
    ++count_;
  }
  std::int64_t finish() override {
    if (ownTransaction_) {
      ownTransaction_ = false;
      connection_.commit();
    }
    return count_;
  }

 private:
  Connection& connection_;
  std::unique_ptr<Statement> insert_;
  bool ownTransaction_ = false;
  std::int64_t count_ = 0;
};

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::filesystem::path& file,
                                                         const OpenOptions& options) {
  const std::string shown = file.string();
  std::error_code ec;
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::exists(folder, ec)) {
    throw Error(ErrorKind::kCannotOpen,
                "could not open database " + shown + ": the folder " + folder.string() + " does not exist");
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    throw Error(ErrorKind::kCannotOpen,
                "could not open database " + shown + ": " + folder.string() + " is not a folder");
  }
  if (std::filesystem::is_directory(file, ec)) {
    throw Error(ErrorKind::kCannotOpen, "could not open database " + shown + ": it is a folder, not a file");
  }

  // A new database file is readable by its owner only: it holds password hashes and every
  // booking. SQLite gives its journal files the same mode. An existing file keeps its mode.
  if (!std::filesystem::exists(file, ec)) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }

  sqlite3* raw = nullptr;
  // NOMUTEX: a connection serves one request at a time, never two threads at once.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(shown.c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    sqlite3_close(raw);
    throw Error(kindOf(rc, message), "could not open database " + shown + ": " + message);
  }
  std::unique_ptr<SqliteConnection> connection(new SqliteConnection(raw, shown, options.busyTimeout));
  sqlite3_busy_timeout(raw, static_cast<int>(options.busyTimeout.count()));
  sqlite3_extended_result_codes(raw, 1);

  // Reading the schema is the first access to the file: a file that is not a database
  // is refused here, before anything could be written to it.
  std::int64_t tableCount = 0;
  try {
    tableCount = connection->queryValue("SELECT count(*) FROM sqlite_master").asInteger();
  } catch (const Error& e) {
    if (e.kind() == ErrorKind::kNotADatabase) {
      throw Error(ErrorKind::kNotADatabase,
                  "could not open database " + shown + ": the file is not a database; it was left as it is");
    }
    throw;
  }
  // synchronous=FULL: every commit is on the disk before it returns, so a committed row
  // survives a killed process and a power loss alike (NORMAL would survive only the former).
  connection->exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF; PRAGMA case_sensitive_like=ON");
  // Each connection's scratch rows (a TEMP table, rewritten by every schedule build) live
  // in memory: they never need to outlive the connection, and a file for them costs a
  // write and a read of every page through the kernel.
  connection->exec("PRAGMA temp_store=MEMORY");
  connection->runControl("PRAGMA cache_size=-" + std::to_string(kCacheKibibytes));
  connection->runControl("PRAGMA mmap_size=" + std::to_string(kMappedBytes));
  // WAL (readers never wait for the writer) is set on a new, empty database here; a
  // database that already holds tables is switched only by useWriteAheadLog(), once its
  // owner has recognised it, so a file that is not ours is not changed at all.
  if (tableCount == 0) connection->useWriteAheadLog();
  return connection;
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string describe, std::chrono::milliseconds busyTimeout)
    : db_(db),
      describe_(std::move(describe)),
      busyTimeout_(busyTimeout),
      statements_(std::make_shared<SqliteStatementCache>(kCachedStatements)) {
  // SQLite's busy handler sleeps and polls: with many writers in one process the unlucky
  // ones sleep through several turns (seconds under load). Writers of this process queue
  // here instead; the busy handler still covers other processes.
  const char* file = sqlite3_db_filename(db_, "main");
  if (file != nullptr && *file != '\0') writers_ = SqliteWriterQueue::forFile(file);
}

void SqliteConnection::takeWriterTurn() {
  if (writerTurn_ || !writers_) return;
  if (!writers_->acquire(busyTimeout_)) {
    throw Error(ErrorKind::kBusy, "could not start writing on " + describe_ +
                                      ": the database is locked by another connection (still writing after " +
                                      std::to_string(busyTimeout_.count()) + " ms)");
  }
  writerTurn_ = true;
}

void SqliteConnection::endWriterTurn() {
  if (!writerTurn_) return;
  writerTurn_ = false;
  writers_->release();
}

void SqliteConnection::useWriteAheadLog() {
  if (journalModeIsWal(db_)) return;
  exec("PRAGMA journal_mode=WAL");
}

SqliteConnection::~SqliteConnection() {
  // Statements are owned by callers and must be gone by now; close_v2 copes if not.
  // Closing ends an open transaction, so the turn is passed on after it.
  statements_->clear();
  sqlite3_close_v2(db_);
  endWriterTurn();
  if (keepsMap_) --keptMaps;
}

Error SqliteConnection::error(int code, std::string_view doing, std::string_view sql) const {
  const std::string message = sqlite3_errmsg(db_);
  const ErrorKind kind = kindOf(code, message);
  std::string text = std::string(doing) + " on " + describe_ + ": ";
  std::string reason;
  if (kind == ErrorKind::kBusy) {
    text += "the database is locked by another connection (" + message + ")";
  } else if (kind == ErrorKind::kCorrupt) {
    text += "the database is damaged (" + message + ")";
  } else {
    text += message;
    // SQLite's words name tables and columns at most, never the file.
    if (kind != ErrorKind::kCannotOpen) reason = message;
  }
  if (!sql.empty()) text += " [" + statementForMessage(sql) + "]";
  return Error(kind, text, std::move(reason));
}

void SqliteConnection::exec(std::string_view sql) {
  // Texts run here change the schema as often as not, which may change the columns a
  // kept statement reads.
  statements_->clear();
  runControl(sql);
}

void SqliteConnection::releaseMemory() {
  // A session between requests keeps few cached pages: fifty sessions that each read a
  // month of the whole organisation would otherwise hold the file fifty times over.
  if (depth_ != 0) return;
  if (!keepsMap_) {
    int kept = keptMaps.load();
    while (kept < kKeptMaps && !keptMaps.compare_exchange_weak(kept, kept + 1)) {
    }
    keepsMap_ = kept < kKeptMaps;
  }
  if (!keepsMap_) {
    runControl("PRAGMA mmap_size=0");
    runControl("PRAGMA mmap_size=" + std::to_string(kMappedBytes));
  }
  int used = 0;
  int highest = 0;
  if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK) return;
  if (used <= kKeptCacheKibibytes * 1024) return;
  // A smaller cache size drops the pages used longest ago at once; the full size then
  // lets the next request's cache grow again.
  runControl("PRAGMA cache_size=-" + std::to_string(kKeptCacheKibibytes));
  runControl("PRAGMA cache_size=-" + std::to_string(kCacheKibibytes));
}

void SqliteConnection::runControl(std::string_view sql) {
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw error(rc, "could not run a statement", text);
}

std::unique_ptr<Statement> SqliteConnection::prepare(std::string_view sql) {
  return std::make_unique<SqliteStatement>(*this, sql);
}

std::unique_ptr<BulkInsert> SqliteConnection::bulkInsert(std::string_view tableName,
                                                         const std::vector<std::string>& columns) {
  const TableInfo info = table(tableName);
  std::string names, params;
  for (const std::string& column : columns) {
    const ColumnInfo* found = info.findColumn(column);
    if (found == nullptr) {
      throw Error(ErrorKind::kNoSuchObject, "no column " + column + " in table " + info.name + " on " + describe_);
    }
    if (!names.empty()) names += ", ", params += ", ";
    names += dialect_.quoteIdentifier(found->name);
    params += "?";
  }
  return std::make_unique<SqliteBulkInsert>(
      *this, prepare("INSERT INTO " + dialect_.quoteIdentifier(info.name) + " (" + names + ") VALUES (" + params + ")"));
}

std::optional<std::int64_t> SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void SqliteConnection::begin(bool write) {
  if (depth_ == 0) {
    if (write) {
      takeWriterTurn();
      try {
        runControl("BEGIN IMMEDIATE");
      } catch (...) {
        endWriterTurn();
        throw;
      }
    } else {
      runControl("BEGIN");
    }
  } else {
    runControl("SAVEPOINT sp" + std::to_string(depth_));
  }
  ++depth_;
}

void SqliteConnection::commit() {
  if (depth_ == 0) throw Error("commit without a transaction on " + describe_);
  if (depth_ == 1) {
    try {
      runControl("COMMIT");
    } catch (...) {
      // A failed commit leaves the transaction open: undo it so the writer turn can end.
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      depth_ = 0;
      endWriterTurn();
      throw;
    }
    endWriterTurn();
  } else {
    runControl("RELEASE sp" + std::to_string(depth_ - 1));
  }
  --depth_;
}

void SqliteConnection::rollback() {
  if (depth_ == 0) return;
  const int level = --depth_;
  // Some failures (a full disk, an I/O error) end the transaction by themselves.
  if (sqlite3_get_autocommit(db_)) {
    depth_ = 0;
    endWriterTurn();
    return;
  }
  if (level == 0) {
    // The turn ends whether or not the rollback succeeds: the transaction is over for us.
    struct EndTurn {
      SqliteConnection& connection;
      ~EndTurn() { connection.endWriterTurn(); }
    } endTurn{*this};
    runControl("ROLLBACK");
  } else {
    runControl("ROLLBACK TO sp" + std::to_string(level) + "; RELEASE sp" + std::to_string(level));
  }
}

std::optional<std::pair<std::string, std::string>> SqliteConnection::locate(std::string_view tableName) {
  auto query = prepare(
      "SELECT 'temp', name FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
      "UNION ALL SELECT 'main', name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  query->bind(1, Value(tableName));
  if (!query->step()) return std::nullopt;
  return std::make_pair(query->column(0).asText(), query->column(1).asText());
}

std::vector<std::string> SqliteConnection::tables() {
  auto query = prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name");
  std::vector<std::string> names;
  while (query->step()) names.push_back(query->column(0).asText());
  return names;
}

bool SqliteConnection::tableExists(std::string_view tableName) { return locate(tableName).has_value(); }

TableInfo SqliteConnection::table(std::string_view tableName) {
  const auto where = locate(tableName);
  if (!where) {
    throw Error(ErrorKind::kNoSuchObject, "no table " + std::string(tableName) + " in database " + describe_);
  }
  const auto& [schema, stored] = *where;
  TableInfo info;
  info.name = stored;

  auto columns = prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1, ?2) ORDER BY cid");
  columns->bind(1, Value(stored));
  columns->bind(2, Value(schema));
  while (columns->step()) {
    ColumnInfo column;
    column.name = columns->column(0).asText();
    column.declaredType = columns->column(1).asText();
    column.notNull = columns->column(2).asInteger() != 0;
    column.primaryKeyPosition = static_cast<int>(columns->column(3).asInteger());
    classifyDeclaredType(column);
    info.columns.push_back(std::move(column));
  }
  for (const ColumnInfo& column : info.columns) {
    if (column.primaryKeyPosition > 0) {
      if (info.primaryKey.size() < static_cast<std::size_t>(column.primaryKeyPosition)) {
        info.primaryKey.resize(column.primaryKeyPosition);
      }
      info.primaryKey[column.primaryKeyPosition - 1] = column.name;
    }
  }
  // A single INTEGER PRIMARY KEY column is the rowid: assigned on insert.
  if (info.primaryKey.size() == 1) {
    for (ColumnInfo& column : info.columns) {
      if (column.primaryKeyPosition == 1 && equalsIgnoreCase(column.declaredType, "INTEGER")) column.identity = true;
    }
  }

  auto indexes = prepare("SELECT name, \"unique\", origin FROM pragma_index_list(?1, ?2) ORDER BY name");
  indexes->bind(1, Value(stored));
  indexes->bind(2, Value(schema));
  while (indexes->step()) {
    IndexInfo index;
    index.name = indexes->column(0).asText();
    index.unique = indexes->column(1).asInteger() != 0;
    index.primary = indexes->column(2).asText() == "pk";
    info.indexes.push_back(std::move(index));
  }
  for (IndexInfo& index : info.indexes) {
    auto parts = prepare("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno");
    parts->bind(1, Value(index.name));
    parts->bind(2, Value(schema));
    while (parts->step()) index.columns.push_back(parts->column(0).asText());
  }
  return info;
}

void SqliteConnection::repairTable(std::string_view tableName) {
  const TableInfo info = table(tableName);
  const std::string quoted = dialect_.quoteIdentifier(info.name);
  try {
    for (const std::string& statement : dialect_.repairTable(quoted)) exec(statement);
  } catch (const Error& e) {
    // Rebuilding the indexes reads every row: damaged rows stop it, and only a backup has them.
    throw Error(ErrorKind::kCorrupt, "could not repair table " + info.name + " on " + describe_ + ": " + e.what() +
                                         "; restore the database from a backup");
  }
  auto check = prepare("PRAGMA integrity_check(" + quoted + ")");
  std::string findings;
  while (check->step()) {
    const std::string line = check->column(0).asText();
    if (line == "ok") continue;
    if (findings.size() < 400) findings += (findings.empty() ? "" : "; ") + line;
  }
  if (!findings.empty()) {
    throw Error(ErrorKind::kCorrupt, "table " + info.name + " in " + describe_ +
                                         " is still damaged after rebuilding its indexes: " + findings +
                                         "; restore the database from a backup");
  }
}

}  // namespace db
