// Connecting to PostgreSQL, transactions, reconnecting and the catalogue.
#include "db/postgres/pg_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>

#include "db/postgres/pg_bulk_insert.h"
#include "db/postgres/pg_sql.h"
#include "db/postgres/pg_statement.h"
#include "db/sql_text.h"

namespace db {
namespace {

// Opens a PostgreSQL connection through libpq, keeps it usable and runs statements, transactions
// and catalogue queries on it. exec() calls ensureConnected() first, which makes a lost connection
// again only outside a transaction. depth_ counts the open levels: the outermost is a real
// transaction, the inner ones are savepoints. Prepared texts and COPY statements are cached until
// the schema changes or the connection is made again; generation_ tells the names of the present
// session from those of earlier ones.
void ignoreNotice(void*, const char*) {}

std::string trimmedMessage(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The password a URL carries, so that it can be kept out of any message.
std::vector<std::string> passwordsIn(const std::string& url) {
  std::vector<std::string> found;
  const auto scheme = url.find("://");
  if (scheme != std::string::npos) {
    const auto at = url.find('@', scheme + 3);
    const auto slash = url.find('/', scheme + 3);
    const auto colon = url.find(':', scheme + 3);
    // A missing colon is npos, which is not below at, so a URL with a user name alone gives
    // nothing here. From ann:pw@ the part taken is pw.
    if (at != std::string::npos && (slash == std::string::npos || at < slash) && colon < at) {
      found.push_back(url.substr(colon + 1, at - colon - 1));
    }
  }
  const std::string lower = lowerAscii(url);
  // The search runs on the lower-case copy, but the value is cut from the original text, because
  // passwords depend on case.
  for (std::size_t pos = 0; (pos = lower.find("password=", pos)) != std::string::npos; pos += 9) {
    const auto end = url.find_first_of("& ", pos + 9);
    found.push_back(url.substr(pos + 9, end == std::string::npos ? std::string::npos : end - pos - 9));
  }
  return found;
}

std::string scrubbed(std::string message, const std::string& url) {
  for (const std::string& secret : passwordsIn(url)) {
    // An empty string is found in any message, so replacing it would go on without end.
    if (secret.empty()) continue;
    for (std::size_t pos; (pos = message.find(secret)) != std::string::npos;) message.replace(pos, secret.size(), "***");
  }
  return message;
}

// True when the socket has data or its end waiting, without waiting for either.
bool waitingInput(int socket) {
  if (socket < 0) return false;
  pollfd probe{socket, POLLIN, 0};
  // A timeout of 0 makes poll return at once. A stream closed by the other side is reported as
  // readable or as POLLHUP, so both count.
  return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Exact SQLSTATE codes are tried before the prefixes that stand for a whole group. 40P01, a
// deadlock, gives kBusy; 23505, a unique violation, gives kConstraint through its prefix 23; a
// code not listed, such as 22012, gives kGeneral.
ErrorKind kindOfState(std::string_view state) {
  if (state == "XX001" || state == "XX002") return ErrorKind::kCorrupt;
  if (state == "22001") return ErrorKind::kTooLong;
  if (state == "55P03" || state == "40P01" || state == "40001") return ErrorKind::kBusy;
  if (state == "42P01" || state == "42703" || state == "42704") return ErrorKind::kNoSuchObject;
  if (state.starts_with("23")) return ErrorKind::kConstraint;
  if (state.starts_with("28")) return ErrorKind::kAuthentication;
  if (state.starts_with("08") || state.starts_with("57P")) return ErrorKind::kCannotOpen;
  return ErrorKind::kGeneral;
}

// Whether a statement may change a table's columns (or drop and make the table again).
bool changesSchema(std::string_view sql) {
  // Only the first word decides, in upper or lower case, after blanks and opening parentheses: "
  // alter table t" gives true, and a text of nothing but blanks gives false.
  const std::size_t start = sql.find_first_not_of(" \t\r\n(");
  if (start == std::string_view::npos) return false;
  std::string word;
  for (std::size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  }
  return word == "CREATE" || word == "ALTER" || word == "DROP";
}

}  // namespace

std::unique_ptr<PgConnection> PgConnection::open(const std::string& url, const OpenOptions& options) {
  const std::string shown = pg::redactUrl(url);
  // The cast cuts towards zero: a busy timeout of 500 ms becomes 0 seconds and is raised to 2,
  // while 5000 ms gives 5. libpq would take 0 as waiting without a limit.
  const auto seconds = std::max<long long>(2, std::chrono::duration_cast<std::chrono::seconds>(options.busyTimeout).count());
  const std::string timeout = std::to_string(seconds);
  // The URL comes last, so a connect_timeout written in it wins over ours.
  const char* keys[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {timeout.c_str(), url.c_str(), nullptr};
  // The last argument lets libpq expand the dbname value as a whole connection URL, whose parts
  // replace keywords given before it.
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (conn == nullptr) throw Error(ErrorKind::kCannotOpen, "could not connect to " + shown + ": out of memory");
  if (PQstatus(conn) != CONNECTION_OK) {
    // Copied before PQfinish, which frees the buffer the message lies in.
    const std::string message = scrubbed(trimmedMessage(PQerrorMessage(conn)), url);
    PQfinish(conn);
    // A failed connection attempt leaves no result to read an SQLSTATE from, so the kind is chosen
    // by words in the message.
    const bool refused = message.find("password") != std::string::npos ||
                         message.find("authentication failed") != std::string::npos;
    throw Error(refused ? ErrorKind::kAuthentication : ErrorKind::kCannotOpen,
                "could not connect to " + shown + ": " + message);
  }
  // From here the object owns conn, so the connection is closed by the destructor if the session
  // settings fail.
  std::unique_ptr<PgConnection> connection(new PgConnection(conn, shown, options));
  connection->applySessionSettings();
  return connection;
}

// Texts whose prepared form a connection keeps: the queries of the busiest page and then some.
constexpr std::size_t kPreparedTexts = 64;

PgConnection::PgConnection(pg_conn* conn, std::string describe, const OpenOptions& options)
    : conn_(conn), describe_(std::move(describe)), options_(options), prepared_(kPreparedTexts) {}

PgConnection::~PgConnection() { PQfinish(conn_); }

// SET values last only as long as the server session, so this runs after the first connection and
// after each reset. exec() calls ensureConnected() again from here, which finds the new connection
// up and does not reset it.
void PgConnection::applySessionSettings() {
  PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
  // ISO dates in results whatever the server's default; lock waits end like SQLite's busy timeout.
  // Literals are written with quotes doubled and backslashes as plain characters: a server
  // configured to read backslashes as escapes would let a typed "\'" end a literal early.
  exec("SET DateStyle = 'ISO, YMD'; SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; "
       "SET lock_timeout = '" +
       std::to_string(options_.busyTimeout.count()) + "ms'");
}

void PgConnection::ensureConnected() {
  // A server that ended the connection while it was idle (a restart, an administrator)
  // has closed the socket: reading what waits there notices it now, so the connection is
  // made again before the statement instead of the statement failing on it.
  if (depth_ == 0) {
    // The server's goodbye message comes before the end of the stream: read until nothing waits.
    for (int reads = 0; reads < 4 && PQstatus(conn_) == CONNECTION_OK && waitingInput(PQsocket(conn_)); ++reads) {
      // A result of 0 means that reading failed; the status check below then decides whether the
      // connection is made again.
      if (PQconsumeInput(conn_) == 0) break;
    }
  }
  if (PQstatus(conn_) == CONNECTION_OK) return;
  // A new session would know nothing of the work done so far in the transaction, so the caller is
  // told instead of going on with half of it.
  if (depth_ > 0) throw Error(ErrorKind::kCannotOpen, "the connection to " + describe_ + " was lost in a transaction");
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    throw Error(ErrorKind::kCannotOpen,
                "the connection to " + describe_ + " was lost and could not be made again: " +
                    trimmedMessage(PQerrorMessage(conn_)));
  }
  // The new session holds none of the old prepared statements. With the new generation prepared_
  // treats its names as stale and releasePrepared() ignores them, and the names still waiting have
  // nothing left to deallocate.
  ++generation_;
  pendingReleases_.clear();
  copyStatements_.clear();
  applySessionSettings();
  // Runs last, so whatever the handler executes already has the session settings.
  if (reconnectHandler_) reconnectHandler_();
}

Error PgConnection::error(const pg_result* result, std::string_view doing, std::string_view sql) const {
  // The server's own errors carry an SQLSTATE. Without one the message is taken from the
  // connection, and its status chooses between kCannotOpen for a lost connection and kGeneral for
  // one that still stands.
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message;
  ErrorKind kind = ErrorKind::kCannotOpen;
  if (state != nullptr) {
    kind = kindOfState(state);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    message = primary != nullptr ? primary : "unknown error";
    if (detail != nullptr) message += " (" + std::string(detail) + ")";
  } else {
    message = trimmedMessage(PQerrorMessage(conn_));
    if (PQstatus(conn_) == CONNECTION_OK) kind = ErrorKind::kGeneral;
  }
  std::string text = std::string(doing) + " on " + describe_ + ": " + message;
  if (!sql.empty()) text += " [" + statementForMessage(sql) + "]";
  // A connection-level message may name the server and its socket; only the server's own
  // words about a statement are passed on as they are.
  return Error(kind, text, state != nullptr ? message : std::string());
}

void PgConnection::forgetSchema() {
  copyStatements_.clear();
  // forgetAll() returns only names the present session holds; in a failed transaction
  // releasePrepared() puts them off until it has ended.
  for (const std::string& name : prepared_.forgetAll(generation_)) releasePrepared(name, generation_);
}

void PgConnection::exec(std::string_view sql) {
  ensureConnected();
  // Comes after ensureConnected(), so that the DEALLOCATE commands go to a live connection. If the
  // statement then fails, the only cost is preparing the texts and building the COPY statements
  // again.
  if (changesSchema(sql)) forgetSchema();
  const std::string text(sql);
  PGresult* result = PQexec(conn_, text.c_str());
  // PQexec returns null when it has no memory or could not send; that is treated as fatal and
  // reaches error() as a null result.
  const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
    Error failure = error(result, "could not run a statement", text);
    PQclear(result);
    throw failure;
  }
  PQclear(result);
}

std::unique_ptr<Statement> PgConnection::prepare(std::string_view sql) {
  // A statement object can carry a schema change just as exec() can, so the same check is made
  // here.
  if (changesSchema(sql)) forgetSchema();
  return std::make_unique<PgStatement>(*this, sql);
}

std::unique_ptr<BulkInsert> PgConnection::bulkInsert(std::string_view tableName,
                                                     const std::vector<std::string>& columns) {
  // The key is the table and its columns joined by a control character, in the order given. The
  // same columns in another order get an entry of their own, because COPY reads the fields in the
  // order it lists them.
  std::string key(tableName);
  for (const std::string& column : columns) key += '\x1f' + column;
  auto known = copyStatements_.find(key);
  if (known == copyStatements_.end()) {
    const TableInfo info = table(tableName);
    std::string names;
    for (const std::string& column : columns) {
      const ColumnInfo* found = info.findColumn(column);
      if (found == nullptr) {
        throw Error(ErrorKind::kNoSuchObject, "no column " + column + " in table " + info.name + " on " + describe_);
      }
      if (!names.empty()) names += ", ";
      // The stored name is quoted and not the caller's spelling, since a quoted identifier must
      // match in case.
      names += dialect_.quoteIdentifier(found->name);
    }
    known = copyStatements_
                .emplace(std::move(key), "COPY " + dialect_.quoteIdentifier(info.name) + " (" + names + ") FROM STDIN")
                .first;
  }
  // The number of columns is what add() checks the length of every row against.
  return std::make_unique<PgBulkInsert>(*this, known->second, columns.size());
}

void PgConnection::releasePrepared(const std::string& name, std::uint64_t generation) {
  // A statement of an older generation went away with its session, so there is nothing to
  // deallocate.
  if (generation != generation_ || PQstatus(conn_) != CONNECTION_OK) return;
  // A failed transaction refuses ordinary commands, DEALLOCATE among them, so the name waits for
  // flushReleases().
  if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
    pendingReleases_.push_back(name);
    return;
  }
  PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
}

std::string PgConnection::preparedName(const std::string& text, int parameterCount, std::string_view sql) {
  // The first run of a text gives an empty name, and it runs unnamed. The second gives a new name,
  // such as qs1, with prepare set; later runs get the same name alone, as long as preparing
  // succeeded and the text was not forgotten.
  const PgPreparedTexts::Run run = prepared_.lookUp(text, generation_, [this] { return nextStatementName(); });
  // lookUp() may have pushed out the least recently run text to keep its limit; the server's copy
  // is released here.
  for (const std::string& name : prepared_.takeDropped()) releasePrepared(name, generation_);
  if (!run.prepare) return run.name;
  // With no parameter types given, the server infers them from the statement.
  PGresult* result = PQprepare(conn_, run.name.c_str(), text.c_str(), parameterCount, nullptr);
  const bool ok = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) {
    Error failure = error(result, "could not prepare a statement", sql);
    PQclear(result);
    throw failure;
  }
  PQclear(result);
  // Marked only after success: a text that could not be prepared gets a new name and another
  // attempt on its next run.
  prepared_.prepared(text);
  return run.name;
}

void PgConnection::forgetPrepared(const std::string& text) {
  const std::string name = prepared_.forget(text, generation_);
  // An empty name means that the server holds nothing for this text in the present generation.
  if (!name.empty()) releasePrepared(name, generation_);
}

// Called once the outermost transaction has ended, when the server accepts DEALLOCATE again.
void PgConnection::flushReleases() {
  for (const std::string& name : pendingReleases_) PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
  pendingReleases_.clear();
}

void PgConnection::begin(bool write) {
  if (depth_ == 0) {
    const std::vector<std::string> statements =
        write ? dialect_.beginWriteTransaction() : std::vector<std::string>{"BEGIN"};
    // Stands outside the try block: if it fails, no transaction was opened and there is nothing to
    // roll back.
    exec(statements.front());
    try {
      for (std::size_t i = 1; i < statements.size(); ++i) exec(statements[i]);
    } catch (const Error&) {
      // depth_ is still 0, so rollback() would return without doing anything. The command is sent
      // directly, or the server would stay in a transaction that is not counted here.
      PQclear(PQexec(conn_, "ROLLBACK"));
      throw;
    }
  } else {
    // The name uses the depth before it is raised: the second level is sp1, the third sp2.
    // commit() takes depth_ - 1 and rollback() the lowered depth to arrive at the same name.
    exec("SAVEPOINT sp" + std::to_string(depth_));
    if (write) {
      // Re-entrant: taken again inside the transaction that may already hold it.
      exec(dialect_.beginWriteTransaction().back());
    }
  }
  ++depth_;
}

void PgConnection::commit() {
  if (depth_ == 0) throw Error("commit without a transaction on " + describe_);
  if (depth_ > 1) {
    exec("RELEASE SAVEPOINT sp" + std::to_string(depth_ - 1));
    --depth_;
    return;
  }
  // COMMIT of a failed transaction rolls back and still reports success: refuse it.
  if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
    throw Error("could not commit on " + describe_ + ": a statement of the transaction failed; it was rolled back");
  }
  PGresult* result = PQexec(conn_, "COMMIT");
  // The command tag is compared too, because the server can answer a COMMIT with the tag ROLLBACK
  // and a success status.
  const bool ok = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK &&
                  std::string_view(PQcmdStatus(result)) == "COMMIT";
  if (!ok) {
    Error failure = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK
                        ? Error("could not commit on " + describe_ + ": the server rolled the transaction back")
                        : error(result, "could not commit");
    PQclear(result);
    // The level is given up only when the server reports that no transaction is open; otherwise
    // depth_ stays and the caller can still call rollback().
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) depth_ = 0;
    throw failure;
  }
  PQclear(result);
  depth_ = 0;
  flushReleases();
}

void PgConnection::rollback() {
  if (depth_ == 0) return;
  // Lowered before anything is sent, so the level counts as left even when the command fails.
  const int level = --depth_;
  // Losing the connection ended the transaction with all its savepoints, so every level is dropped
  // at once and the next ensureConnected() may connect again.
  if (PQstatus(conn_) != CONNECTION_OK) {
    depth_ = 0;
    return;
  }
  if (level == 0) {
    // depth_ is already 0, so exec() reconnects if the loss is noticed only now. ROLLBACK without
    // a transaction then merely gives a warning.
    exec("ROLLBACK");
    flushReleases();
  } else {
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released as well. The outer
    // level can go on afterwards, even when a statement inside had failed.
    exec("ROLLBACK TO SAVEPOINT sp" + std::to_string(level) + "; RELEASE SAVEPOINT sp" + std::to_string(level));
  }
}

std::optional<std::pair<std::string, std::string>> PgConnection::locate(std::string_view tableName) {
  // Both sides are compared in lower case, and the kinds r and p are ordinary and partitioned
  // tables, so a view is not found. DESC puts true first: a temporary table of this session hides
  // one of the same name in the current schema.
  auto query = prepare(
      "SELECT c.oid, c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') AND lower(c.relname) = lower(?) "
      "AND (c.relnamespace = pg_my_temp_schema() "
      "OR c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())) "
      "ORDER BY c.relnamespace = pg_my_temp_schema() DESC LIMIT 1");
  query->bind(1, Value(tableName));
  if (!query->step()) return std::nullopt;
  return std::make_pair(query->column(0).asText(), query->column(1).asText());
}

std::vector<std::string> PgConnection::tables() {
  // Only the current schema is read, so temporary tables are not listed, although locate() finds
  // them.
  auto query = prepare(
      "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() ORDER BY c.relname");
  std::vector<std::string> names;
  while (query->step()) names.push_back(query->column(0).asText());
  return names;
}

bool PgConnection::tableExists(std::string_view tableName) { return locate(tableName).has_value(); }

TableInfo PgConnection::table(std::string_view tableName) {
  const auto where = locate(tableName);
  if (!where) {
    throw Error(ErrorKind::kNoSuchObject, "no table " + std::string(tableName) + " in database " + describe_);
  }
  const auto& [oid, stored] = *where;
  TableInfo info;
  info.name = stored;

  // System columns have numbers below 1 and dropped columns keep their row, so both are filtered
  // out. A column counts as identity when declared so or when its default calls nextval, as a
  // serial column's does.
  auto columns = prepare(
      "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
      "a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false) "
      "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
      "WHERE a.attrelid = CAST(? AS oid) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
  columns->bind(1, Value(oid));
  while (columns->step()) {
    ColumnInfo column;
    column.name = columns->column(0).asText();
    column.declaredType = columns->column(1).asText();
    column.notNull = columns->column(2).asBoolean();
    column.identity = columns->column(3).asBoolean();
    classifyDeclaredType(column);
    info.columns.push_back(std::move(column));
  }

  // unnest turns the column numbers of an index into one row each, with their position: an index
  // on (b, a) gives b, then a. An expression in an index has number 0, matches no column and is
  // left out.
  auto indexes = prepare(
      "SELECT ic.relname, x.indisunique, x.indisprimary, a.attname FROM pg_index x "
      "JOIN pg_class ic ON ic.oid = x.indexrelid "
      "CROSS JOIN LATERAL unnest(CAST(x.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord) "
      "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
      "WHERE x.indrelid = CAST(? AS oid) ORDER BY ic.relname, k.ord");
  indexes->bind(1, Value(oid));
  while (indexes->step()) {
    const std::string name = indexes->column(0).asText();
    // The rows are sorted by index name, so those of one index stand together and a new name
    // begins a new entry.
    if (info.indexes.empty() || info.indexes.back().name != name) {
      IndexInfo index;
      index.name = name;
      index.unique = indexes->column(1).asBoolean();
      index.primary = indexes->column(2).asBoolean();
      info.indexes.push_back(std::move(index));
    }
    info.indexes.back().columns.push_back(indexes->column(3).asText());
  }
  for (const IndexInfo& index : info.indexes) {
    if (!index.primary) continue;
    info.primaryKey = index.columns;
    // Positions count from 1 in the order of the key, not of the table: a key on (site, day) gives
    // site 1 and day 2.
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
      for (ColumnInfo& column : info.columns) {
        if (column.name == index.columns[i]) column.primaryKeyPosition = static_cast<int>(i + 1);
      }
    }
  }
  return info;
}

void PgConnection::repairTable(std::string_view tableName) {
  // Outside the try block, so a missing table is reported as kNoSuchObject and not as a failed
  // repair.
  const TableInfo info = table(tableName);
  try {
    for (const std::string& statement : dialect_.repairTable(dialect_.quoteIdentifier(info.name))) exec(statement);
  } catch (const Error& e) {
    // Whatever kind the failing statement's error had, the caller gets kCorrupt, with the original
    // text kept in the message.
    throw Error(ErrorKind::kCorrupt, "could not repair table " + info.name + " on " + describe_ + ": " + e.what() +
                                         "; restore the database from a backup");
  }
}

}  // namespace db
