// The statements one PostgreSQL connection has prepared on the server, by their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

// Which texts are prepared, and under which server-side names. A text is worth preparing
// from its second run on, by whichever statement object runs it: pages make new statement
// objects on every request, and a prepared text is neither parsed nor planned again. The
// least recently run texts beyond a limit are forgotten, and their names handed back to be
// deallocated. Texts run once so far are remembered apart, within the same limit, so that
// a burst of one-off texts does not push out those that run again and again.
class PgPreparedTexts {
 public:
  explicit PgPreparedTexts(std::size_t limit) : limit_(limit) {}

  // What to do with `text` on this run: run it under `name`, prepare it as `name` first
  // (`prepare`), or run it unnamed (empty name). `generation` is the connection's: names
  // of an earlier one are gone from the server. `newName` makes a name when one is needed.
  struct Run {
    std::string name;
    bool prepare = false;
  };
  template <typename NewName>
  Run lookUp(const std::string& text, std::uint64_t generation, NewName newName);

  // The text was prepared as the name lookUp gave; until then it runs unnamed.
  void prepared(const std::string& text) { entries_.at(text).preparedOn = true; }
  // Forgets `text`; its name, if the server holds it in `generation`, is returned to be
  // deallocated.
  std::string forget(const std::string& text, std::uint64_t generation);
  // Forgets every text (after a change of the schema); returns the names to deallocate.
  std::vector<std::string> forgetAll(std::uint64_t generation);
  // Names dropped by lookUp to keep within the limit, to deallocate; cleared on reading.
  std::vector<std::string> takeDropped();

 private:
  struct Entry {
    std::string name;  // empty until the text runs a second time
    std::uint64_t generation = 0;
    bool preparedOn = false;  // the server holds `name`
    std::list<std::string>::iterator position;
  };
  void touch(Entry& entry);

  std::size_t limit_;
  std::list<std::string> recent_;  // texts run twice or more, most recently run first
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> onceRecent_;  // texts run once, most recently first
  std::unordered_map<std::string, std::list<std::string>::iterator> once_;
  std::vector<std::string> dropped_;
};

template <typename NewName>
PgPreparedTexts::Run PgPreparedTexts::lookUp(const std::string& text, std::uint64_t generation, NewName newName) {
  auto found = entries_.find(text);
  if (found == entries_.end()) {
    const auto seen = once_.find(text);
    if (seen == once_.end()) {  // the first run: remembered, run unnamed
      onceRecent_.push_front(text);
      once_.emplace(text, onceRecent_.begin());
      while (once_.size() > limit_) {
        once_.erase(onceRecent_.back());
        onceRecent_.pop_back();
      }
      return {};
    }
    onceRecent_.erase(seen->second);
    once_.erase(seen);
    recent_.push_front(text);
    Entry entry;
    entry.generation = generation;
    entry.position = recent_.begin();
    found = entries_.emplace(text, std::move(entry)).first;
    while (entries_.size() > limit_) {
      auto oldest = entries_.find(recent_.back());
      if (oldest->second.preparedOn && oldest->second.generation == generation) dropped_.push_back(oldest->second.name);
      entries_.erase(oldest);
      recent_.pop_back();
    }
  }
  Entry& entry = found->second;
  touch(entry);
  if (entry.generation != generation) {
    entry = Entry{{}, generation, false, entry.position};
  }
  if (entry.preparedOn) return {entry.name, false};
  entry.name = newName();
  return {entry.name, true};
}

}  // namespace db
