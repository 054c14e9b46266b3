// web::Host: the embedded HTTP server. Listens on 0.0.0.0, serves the sessions' pages and
// events, the home's Files/ folder, the browser runtime and per-session files; ends idle
// sessions; moves to another port on request. Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "web/session.h"

namespace util {
class Clock;
}

namespace web {

// The listener could not be opened (port in use, not permitted, out of range).
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HostOptions {
  // The program folder; files under its Files/ folder are served at /Files/.
  std::filesystem::path home;
  // Makes the application's per-session object; may be empty.
  Session::StateFactory newSessionState;
  // Shows the first page of a new session (session.show<TfrmLogin>()). Required.
  std::function<void(Session&)> showFirstPage;
  // Receives the host's log lines, one at a time (calls are serialised). Never given a
  // session id, a password or a hash. May be empty.
  std::function<void(const std::string&)> log;
  // Whether each request served is logged ("GET /Files/a.gif 200").
  bool logRequests = true;
  // "Now" for the idle limit; the system clock when null. Must outlive the host.
  const util::Clock* clock = nullptr;
  // A session without a request for this long ends.
  std::chrono::milliseconds idleLimit = std::chrono::minutes(10);
  // A session ends this long after it started, however busy.
  std::chrono::milliseconds sessionLifetime = std::chrono::hours(12);
  // Sessions open at once, and of them those nobody has signed in to; at either limit the
  // anonymous session idle the longest gives way, and without one a new browser is told
  // the server is busy (503).
  std::size_t maxSessions = 1000;
  std::size_t maxAnonymousSessions = 200;
  // How often idle sessions are looked for.
  std::chrono::milliseconds sweepEvery = std::chrono::seconds(15);
  // Requests handled at once (the rest wait their turn).
  int maxConcurrentRequests = 32;
  // Open connections served at once: POCO holds one thread per open keep-alive connection, so
  // this is kept well above what browsers keep open; further ones queue.
  int maxConnections = 192;
  int maxQueuedConnections = 256;
  std::chrono::seconds keepAlive = std::chrono::seconds(5);
  // Largest request body taken (events are small).
  std::size_t maxBodyBytes = 1 << 20;
};

class Host {
 public:
  explicit Host(HostOptions options);
  // Stops listening and ends every session.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Listens on 0.0.0.0 at `port` (0: a free port chosen by the system); returns the port
  // bound. Throws HostError when it cannot listen, std::logic_error when already listening.
  int start(int port);
  // Ends every session, closes the listener and listens at `port` instead; returns the port
  // bound. When the new port cannot be bound it throws HostError, and the host is then not
  // listening (sessions are ended and the old listener closed all the same).
  int changePort(int port);
  // Stops listening and ends every session. Safe to call twice.
  void stop();

  bool listening() const;
  // The bound port while listening.
  std::optional<int> port() const;
  std::size_t sessionCount() const;
  // Ends the sessions idle longer than the limit now (the sweeper does this periodically).
  std::size_t sweepIdleSessions();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
