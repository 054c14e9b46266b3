// One FIFO turn per SQLite file and process, handed from writer to writer.
#include "db/sqlite/sqlite_writer_queue.h"

#include <algorithm>
#include <unordered_map>

namespace db {

std::shared_ptr<SqliteWriterQueue> SqliteWriterQueue::forFile(const std::string& path) {
  static std::mutex registryMutex;
  static std::unordered_map<std::string, std::weak_ptr<SqliteWriterQueue>> registry;
  std::lock_guard lock(registryMutex);
  // Drop the entries of files no connection has open any more, so the map stays small.
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  std::shared_ptr<SqliteWriterQueue> queue = registry[path].lock();
  if (!queue) {
    queue = std::make_shared<SqliteWriterQueue>();
    registry[path] = queue;
  }
  return queue;
}

bool SqliteWriterQueue::acquire(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!held_ && waiting_.empty()) {
    held_ = true;
    return true;
  }
  Waiter me;
  waiting_.push_back(&me);
  if (me.wake.wait_for(lock, timeout, [&me] { return me.granted; })) return true;
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &me));
  return false;
}

void SqliteWriterQueue::release() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) {
    held_ = false;
    return;
  }
  // The turn passes straight on (held_ stays true), so no late arrival can jump the queue.
  Waiter* next = waiting_.front();
  waiting_.pop_front();
  next->granted = true;
  next->wake.notify_one();
}

int SqliteWriterQueue::waiting() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(waiting_.size());
}

}  // namespace db
