// The compiled statements of one SQLite connection, kept for reuse. A page runs the same
// dozen queries on every request, and compiling one costs more than running it for a
// small view; the cache keeps the most recently used ones, up to a fixed number.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

struct sqlite3_stmt;

namespace db {

class SqliteStatementCache {
 public:
  // A compiled statement with what its statement object learned about its columns.
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> names;
    std::vector<ValueKind> declared;
  };

  explicit SqliteStatementCache(std::size_t capacity) : capacity_(capacity) {}
  ~SqliteStatementCache() { clear(); }
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

  // The kept statement of exactly this text, taken out of the cache; none when not kept.
  std::optional<Entry> take(std::string_view sql);
  // Keeps a statement that is reset and has no bindings; the least recently kept one
  // beyond the capacity is finalized.
  void give(Entry entry);
  // Finalizes every kept statement: before the connection closes, and when the schema
  // changes what a statement's columns are.
  void clear();

 private:
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently kept first
};

}  // namespace db
