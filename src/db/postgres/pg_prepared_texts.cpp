// The statements one PostgreSQL connection has prepared on the server, by their text.
#include "db/postgres/pg_prepared_texts.h"

namespace db {

// Remembers texts in two recency lists, one for those run once and one for those run again, each
// with a map holding iterators into its list. An entry is thus moved or erased without searching
// the list. Moving a node by splice keeps its iterator valid, which entry.position relies on.
void PgPreparedTexts::touch(Entry& entry) { recent_.splice(recent_.begin(), recent_, entry.position); }

std::string PgPreparedTexts::forget(const std::string& text, std::uint64_t generation) {
  if (const auto seen = once_.find(text); seen != once_.end()) {
    onceRecent_.erase(seen->second);
    once_.erase(seen);
  }
  const auto found = entries_.find(text);
  if (found == entries_.end()) return {};
  const Entry& entry = found->second;
  // Copied before the entry is erased; it stays empty when the text was not prepared or belongs to
  // an earlier generation.
  std::string name = entry.preparedOn && entry.generation == generation ? entry.name : std::string();
  recent_.erase(found->second.position);
  entries_.erase(found);
  return name;
}

std::vector<std::string> PgPreparedTexts::forgetAll(std::uint64_t generation) {
  // Begins with names already dropped but not yet collected, so they are deallocated too.
  std::vector<std::string> names = takeDropped();
  for (const auto& [text, entry] : entries_) {
    if (entry.preparedOn && entry.generation == generation) names.push_back(entry.name);
  }
  entries_.clear();
  recent_.clear();
  once_.clear();
  onceRecent_.clear();
  return names;
}

std::vector<std::string> PgPreparedTexts::takeDropped() {
  std::vector<std::string> names;
  names.swap(dropped_);
  return names;
}

}  // namespace db
