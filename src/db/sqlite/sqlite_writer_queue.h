// The in-process queue of writers to one SQLite file: connections of this process take
// their turn here, first come first served, instead of polling SQLite's lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace db {

class SqliteWriterQueue {
 public:
  // The queue of the database file at `path` (absolute, as SQLite reports it), shared by
  // every connection of this process to that file while any of them holds it.
  static std::shared_ptr<SqliteWriterQueue> forFile(const std::string& path);

  // Waits for this caller's turn, in arrival order; false when `timeout` passed first
  // (the caller is then out of the queue). A turn must end with release().
  bool acquire(std::chrono::milliseconds timeout);
  // Ends the turn, handing it to the longest waiter if there is one.
  void release();
  // How many callers wait for a turn now.
  int waiting();

 private:
  struct Waiter {
    std::condition_variable wake;
    bool granted = false;
  };

  std::mutex mutex_;
  bool held_ = false;
  std::deque<Waiter*> waiting_;
};

}  // namespace db
