// The Security table on one connection shared by every session of the process, for what
// happens before a login (listing the login IDs, checking a login), so that a session at its
// login page holds no database connection of its own.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "db/connection.h"
#include "db/table.h"

namespace session {

// Thread-safe: callers take turns at the table. The connection is made at the first use and
// kept; a session's own connection is never used here.
class SharedLogins {
 public:
  // Connects to the database at `databaseLocation` (a file or server URL) when first used.
  explicit SharedLogins(std::string databaseLocation);
  // Uses `connection`, which must outlive this object and be used by no other thread.
  explicit SharedLogins(db::Connection& connection);
  ~SharedLogins();
  SharedLogins(const SharedLogins&) = delete;
  SharedLogins& operator=(const SharedLogins&) = delete;

  // Runs `use` with the Security table, open, ordered by its key and with nothing being
  // edited, while no other caller has it; returns what `use` returns. An edit `use` leaves
  // unposted (it threw) is cancelled. Errors of the database and of `use` go to the caller.
  template <class Use>
  auto withTable(Use&& use) {
    std::lock_guard lock(mutex_);
    Turn turn(*this);
    return use(prepared());
  }

 private:
  // Cancels what a turn left half done, so the next caller finds the table browsing.
  struct Turn {
    explicit Turn(SharedLogins& owner) : owner_(owner) {}
    ~Turn() { owner_.tidy(); }
    SharedLogins& owner_;
  };
  db::Table& prepared();
  void tidy() noexcept;

  std::unique_ptr<db::Connection> owned_;
  db::Connection& connection_;
  db::Table security_;
  std::mutex mutex_;
};

}  // namespace session
