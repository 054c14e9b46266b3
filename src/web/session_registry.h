// The open sessions of a Host: creating them, finding them by cookie value, and ending them
// (by the page, when idle too long, on a port change and at shutdown). Thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "web/session.h"

namespace util {
class Clock;
}

namespace web {

class SessionRegistry {
 public:
  using FirstPage = std::function<void(Session&)>;
  using Log = std::function<void(const std::string&)>;

  SessionRegistry(const util::Clock& clock, std::chrono::milliseconds idleLimit, Session::StateFactory newState,
                  FirstPage firstPage, Log log);
  ~SessionRegistry();

  // The open session with that id; nullptr when there is none, it has ended, or it has been
  // idle longer than the limit (it is ended then).
  std::shared_ptr<Session> find(const std::string& id);
  // A new session with `arrival` set, its per-session object made and its first page shown.
  // When either throws, the session is ended and the exception propagates.
  std::shared_ptr<Session> create(Session::Arrival arrival = {});
  // Ends a session: forgets it, then (holding its mutex, so after any request it serves)
  // releases its pages, its per-session object and its files. The caller must not hold its mutex.
  void end(const std::shared_ptr<Session>& session, const char* why);
  void endAll(const char* why);
  // Gives a session a new id and page token; its old id finds nothing from then on. The
  // caller holds the session's mutex (it serves the request that asked for the renewal).
  void renew(const std::shared_ptr<Session>& session);
  // Ends the sessions idle longer than the limit; skips those serving a request. Returns how many.
  std::size_t sweep();
  std::size_t size() const;
  // Milliseconds on the registry's clock.
  std::int64_t now() const;

 private:
  void log(const std::string& line) const;
  const util::Clock& clock_;
  const std::int64_t idleLimitMillis_;
  Session::StateFactory newState_;
  FirstPage firstPage_;
  Log log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

}  // namespace web
