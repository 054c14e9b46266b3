// web::Host: the embedded HTTP(S) server. Listens on 0.0.0.0, serves the sessions' pages and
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
#include <vector>

#include "web/client_address.h"
#include "web/program_routes.h"
#include "web/session.h"
#include "web/tls.h"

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
  // Open connections from one client address at once, served or waiting; further ones are
  // closed as they arrive, so that one client cannot take every connection thread. 0: no
  // limit. Behind a reverse proxy every client has the proxy's address: raise it or use 0
  // there (the proxy then stands between slow clients and the server).
  int maxConnectionsPerAddress = 64;
  // A request's head (and an event's body) must have arrived within this time of the
  // connection being ready for it (opened, or the previous answer sent plus keepAlive); else the
  // connection is closed. Handling and answering are not limited by it.
  std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
  // A write that stays blocked this long (the client stopped reading) ends the connection.
  std::chrono::milliseconds sendTimeout = std::chrono::seconds(20);
  // Host names (or addresses) requests may name in their Host header besides this machine's
  // own: localhost, 127.0.0.1, [::1], its host name and the addresses of its interfaces. "*"
  // allows any name. Other requests are refused with 421, against DNS rebinding.
  std::vector<std::string> allowedHosts;
  // Largest request body taken (events are small).
  std::size_t maxBodyBytes = 1 << 20;
  // Serves HTTPS with this certificate instead of plain HTTP (the default); then the session
  // cookies are Secure and answers carry Strict-Transport-Security.
  std::optional<TlsFiles> tls;
  // Reverse proxies whose X-Forwarded-For and X-Forwarded-Proto are believed: a request they
  // forward as "https" is treated as one that came over HTTPS.
  TrustedProxies trustedProxies;
  // Answers the paths of programs (calendar feeds); may be empty.
  ProgramRoutes programRoutes;
};

class Host {
 public:
  // Throws TlsError when the certificate of options.tls cannot be used.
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
