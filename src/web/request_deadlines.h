// RequestDeadlines: a watchdog that shuts down a connection whose request has not arrived in
// time. A socket's own receive timeout restarts with every byte, so a client sending one byte
// now and then would otherwise keep its connection thread for ever.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <Poco/Net/StreamSocket.h>

namespace web {

// Thread-safe. Sockets are known by their handle while watched.
class RequestDeadlines {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the watchdog thread; it looks at the deadlines every `tick`.
  explicit RequestDeadlines(std::chrono::milliseconds tick = std::chrono::milliseconds(100));
  // Stops the watchdog; sockets still watched are left as they are.
  ~RequestDeadlines();
  RequestDeadlines(const RequestDeadlines&) = delete;
  RequestDeadlines& operator=(const RequestDeadlines&) = delete;

  // Watches `socket` (keeping a reference to it) with no deadline set.
  void watch(const Poco::Net::StreamSocket& socket);
  // Stops watching; call before the connection closes its socket.
  void unwatch(const Poco::Net::StreamSocket& socket);
  // Shuts the socket down (both ways, which wakes a thread blocked reading it) unless
  // disarm() comes within `within`. A later arm() replaces the deadline.
  void arm(const Poco::Net::StreamSocket& socket, std::chrono::milliseconds within);
  void disarm(const Poco::Net::StreamSocket& socket);

 private:
  struct Watched {
    Poco::Net::StreamSocket socket;
    std::optional<Clock::time_point> deadline;
  };
  void run(std::stop_token stop);

  const std::chrono::milliseconds tick_;
  std::mutex mutex_;
  std::condition_variable_any armed_;
  std::unordered_map<std::intptr_t, Watched> watched_;
  int armedCount_ = 0;
  std::jthread watchdog_;
};

}  // namespace web
