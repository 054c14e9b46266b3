// COPY in text format: one line per row, fields separated by tabs.
#include "db/postgres/pg_bulk_insert.h"

#include <libpq-fe.h>

#include <optional>

#include "db/error.h"
#include "db/postgres/pg_connection.h"
#include "db/postgres/pg_sql.h"

namespace db {
namespace {
// Rows are sent once this many bytes have gathered; each send is one COPY.
constexpr std::size_t kChunkBytes = 1 << 20;
}  // namespace

// Gathers rows as COPY text in one buffer and sends them to the server in chunks. add() encodes a
// row and calls flush() once the buffer has reached the limit; finish() sends what is left and
// returns the number of rows added. Each flush is a complete COPY, so outside a transaction the
// earlier chunks stay in the table when a later one fails.
PgBulkInsert::PgBulkInsert(PgConnection& connection, std::string copySql, std::size_t columns)
    : connection_(connection), copySql_(std::move(copySql)), columns_(columns) {}

void PgBulkInsert::add(const std::vector<Value>& row) {
  if (row.size() != columns_) {
    throw Error("a row of " + std::to_string(row.size()) + " values for " + std::to_string(columns_) +
                " columns in " + copySql_);
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) buffer_ += '\t';
    pg::appendCopyField(buffer_, row[i]);
  }
  buffer_ += '\n';
  ++count_;
  if (buffer_.size() >= kChunkBytes) flush();
}

std::int64_t PgBulkInsert::finish() {
  flush();
  return count_;
}

void PgBulkInsert::flush() {
  // Without waiting rows no COPY is started, so finish() on an unused object returns 0 and leaves
  // the connection alone.
  if (buffer_.empty()) return;
  connection_.ensureConnected();
  PGconn* conn = connection_.handle();
  PGresult* start = PQexec(conn, copySql_.c_str());
  if (start == nullptr || PQresultStatus(start) != PGRES_COPY_IN) {
    Error failure = connection_.error(start, "could not start a bulk insert", copySql_);
    PQclear(start);
    throw failure;
  }
  PQclear(start);
  const bool sent = PQputCopyData(conn, buffer_.data(), static_cast<int>(buffer_.size())) == 1;
  PQputCopyEnd(conn, sent ? nullptr : "the rows could not be sent");
  // Cleared before the results are read, so a chunk that failed is not sent again by a later
  // flush.
  buffer_.clear();
  std::optional<Error> failure;
  // libpq accepts no new command until PQgetResult has returned null, so the loop reads to the end
  // and keeps the first failure.
  while (PGresult* result = PQgetResult(conn)) {
    if (PQresultStatus(result) != PGRES_COMMAND_OK && !failure) {
      failure = connection_.error(result, "could not insert rows", copySql_);
    }
    PQclear(result);
  }
  if (failure) throw *failure;
  if (!sent) throw connection_.error(nullptr, "could not send rows", copySql_);
}

}  // namespace db
