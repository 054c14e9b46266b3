// Chooses the backend for a path or URL.
#include "db/open.h"

#include "db/catalogue.h"
#include "db/postgres/pg_connection.h"
#include "db/sqlite/sqlite_connection.h"

namespace db {

bool isServerUrl(std::string_view urlOrPath) {
  const std::string lower = lowerAscii(urlOrPath.substr(0, 13));
  return lower.starts_with("postgresql://") || lower.starts_with("postgres://");
}

std::unique_ptr<Connection> open(const std::string& urlOrPath, const OpenOptions& options) {
  // Whatever lacks a server prefix counts as a file path.
  if (isServerUrl(urlOrPath)) return PgConnection::open(urlOrPath, options);
  return SqliteConnection::open(urlOrPath, options);
}

}  // namespace db
