// Making the real connection at its first use.
#include "db/lazy_connection.h"

#include <stdexcept>

namespace db {

LazyConnection::LazyConnection(Opener open) : open_(std::move(open)) {
  // Refuses an empty opener at construction, rather than failing at the first use of the database.
  if (!open_) throw std::invalid_argument("a lazy connection needs a way to open one");
}

Connection& LazyConnection::connection() const {
  if (!inner_) {
    std::unique_ptr<Connection> made = open_();
    if (!made) throw std::logic_error("the connection opener made no connection");
    // Passes a copy, so the handler is still here for the next attempt if this one throws.
    if (reconnectHandler_) made->setReconnectHandler(reconnectHandler_);
    // Stored last: if anything above throws, `inner_` stays null and the next call starts over.
    inner_ = std::move(made);
  }
  return *inner_;
}

std::optional<std::int64_t> LazyConnection::lastInsertRowId() const {
  // Does not open a connection just to ask, since without one nothing was inserted.
  return inner_ ? inner_->lastInsertRowId() : std::nullopt;
}

void LazyConnection::setReconnectHandler(std::function<void()> handler) {
  if (inner_) {
    inner_->setReconnectHandler(std::move(handler));
  } else {
    reconnectHandler_ = std::move(handler);
  }
}

}  // namespace db
