// Keeping and handing out compiled statements.
#include "db/sqlite/sqlite_statement_cache.h"

#include <sqlite3.h>

namespace db {

// Moves an entry out of the list to hand it over, so a statement in use is no longer the cache's
// to finalize; give() returns it to the front and trims from the back.
std::optional<SqliteStatementCache::Entry> SqliteStatementCache::take(std::string_view sql) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->sql.size() != sql.size() || it->sql != sql) continue;
    Entry entry = std::move(*it);
    entries_.erase(it);
    return entry;
  }
  return std::nullopt;
}

void SqliteStatementCache::give(Entry entry) {
  entries_.push_front(std::move(entry));
  // With a capacity of 0 even the entry just given is finalized.
  while (entries_.size() > capacity_) {
    sqlite3_finalize(entries_.back().stmt);
    entries_.pop_back();
  }
}

void SqliteStatementCache::clear() {
  for (Entry& entry : entries_) sqlite3_finalize(entry.stmt);
  entries_.clear();
}

}  // namespace db
