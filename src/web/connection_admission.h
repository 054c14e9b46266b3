// ConnectionAdmission: counts a listener's open connections, in all and per client address, and
// refuses one that would pass a limit, so that one address cannot take every connection thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace web {

// Thread-safe. Connections are known by their socket handle, which stays theirs until the
// socket is closed.
class ConnectionAdmission {
 public:
  // `maxOpen`: connections open at once from all clients (at least 1); `maxPerAddress`: from
  // one address (0: no limit of its own). `log` receives one line when an address, or the
  // listener as a whole, starts being refused; may be empty.
  ConnectionAdmission(int maxOpen, int maxPerAddress, std::function<void(const std::string&)> log);

  // Counts the connection `handle` from `address` and returns true, or returns false and
  // counts nothing when that would pass a limit. A handle still counted belonged to a socket
  // that was closed without release() (a connection dropped before it was served): it is
  // forgotten first, so such a loss never outlives the handle's reuse.
  bool admit(std::intptr_t handle, const std::string& address);
  // Forgets an admitted connection; call before its socket is closed. Unknown handles are ignored.
  void release(std::intptr_t handle);

  int openCount() const;

 private:
  struct Address {
    int open = 0;
    bool refusing = false;  // its refusal was logged; cleared when its last connection ends
  };
  void forget(std::intptr_t handle);
  void log(const std::string& line) const;

  const int maxOpen_;
  const int maxPerAddress_;
  const std::function<void(const std::string&)> log_;
  mutable std::mutex mutex_;
  std::unordered_map<std::intptr_t, std::string> open_;  // handle -> address
  std::unordered_map<std::string, Address> addresses_;
  bool full_ = false;  // the refusal for the listener as a whole was logged
};

}  // namespace web
