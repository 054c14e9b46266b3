// Opens a connection: a SQLite database file, or a PostgreSQL server by URL.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace db {

struct OpenOptions {
  // How long a statement waits for a lock another connection holds before it fails
  // with a db::Error of kind kBusy (SQLite), and the connect timeout (PostgreSQL).
  std::chrono::milliseconds busyTimeout{10'000};
};

// True for "postgresql://..." and "postgres://..." (any letter case).
bool isServerUrl(std::string_view urlOrPath);

// A PostgreSQL connection for a server URL, otherwise a SQLite connection to the file
// at that path (created when missing; its folder must exist). Throws db::Error naming
// the file or the URL without its password: kCannotOpen, kNotADatabase (an existing
// file that is not a database; it is never overwritten), kAuthentication.
std::unique_ptr<Connection> open(const std::string& urlOrPath, const OpenOptions& options = {});

}  // namespace db
