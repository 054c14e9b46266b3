// The shared Security table: its connection, made at first use, and the turns at it.
#include "session/shared_logins.h"

#include "db/lazy_connection.h"
#include "db/open.h"

namespace session {

SharedLogins::SharedLogins(std::string databaseLocation)
    : owned_(std::make_unique<db::LazyConnection>(
          [location = std::move(databaseLocation)] { return db::open(location); })),
      connection_(*owned_),
      security_(connection_, "Security") {}

SharedLogins::SharedLogins(db::Connection& connection) : connection_(connection), security_(connection_, "Security") {}

SharedLogins::~SharedLogins() = default;

db::Table& SharedLogins::prepared() {
  if (!security_.active()) {
    security_.open();
    security_.useIndex("");
  }
  return security_;
}

void SharedLogins::tidy() noexcept {
  try {
    if (security_.state() == db::Table::State::kEdit || security_.state() == db::Table::State::kInsert) {
      security_.cancel();
    }
  } catch (...) {
    // A table that cannot even cancel is opened afresh by the next turn.
    try {
      security_.close();
    } catch (...) {
    }
  }
}

}  // namespace session
