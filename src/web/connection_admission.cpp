// Open connections counted per address, with a log line when refusing starts.
#include "web/connection_admission.h"

#include <algorithm>

namespace web {

ConnectionAdmission::ConnectionAdmission(int maxOpen, int maxPerAddress, std::function<void(const std::string&)> log)
    : maxOpen_(std::max(maxOpen, 1)), maxPerAddress_(std::max(maxPerAddress, 0)), log_(std::move(log)) {}

bool ConnectionAdmission::admit(std::intptr_t handle, const std::string& address) {
  std::unique_lock lock(mutex_);
  forget(handle);
  if (static_cast<int>(open_.size()) >= maxOpen_) {
    const bool first = !full_;
    full_ = true;
    lock.unlock();
    if (first) log("refusing connections: " + std::to_string(maxOpen_) + " are open");
    return false;
  }
  // Logged again only once the listener has room for a quarter of its connections, so a
  // count that hovers at the limit does not fill the log.
  if (full_ && static_cast<int>(open_.size()) <= maxOpen_ - std::max(maxOpen_ / 4, 1)) full_ = false;
  Address& from = addresses_[address];
  if (maxPerAddress_ > 0 && from.open >= maxPerAddress_) {
    const bool first = !from.refusing;
    from.refusing = true;
    lock.unlock();
    if (first) log("refusing connections from " + address + ": " + std::to_string(maxPerAddress_) + " are open");
    return false;
  }
  ++from.open;
  open_.emplace(handle, address);
  return true;
}

void ConnectionAdmission::release(std::intptr_t handle) {
  std::lock_guard lock(mutex_);
  forget(handle);
}

int ConnectionAdmission::openCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(open_.size());
}

void ConnectionAdmission::forget(std::intptr_t handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return;
  const auto from = addresses_.find(it->second);
  if (from != addresses_.end() && --from->second.open <= 0) addresses_.erase(from);
  open_.erase(it);
}

void ConnectionAdmission::log(const std::string& line) const {
  if (log_) log_(line);
}

}  // namespace web
