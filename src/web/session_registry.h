// The open sessions of a Host: creating them within the limits, finding them by cookie value,
// and ending them (by the page, when idle or open too long, when their owner's rights change,
// on a port change and at shutdown). Thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "web/session.h"

namespace util {
class Clock;
}

namespace web {

// How many sessions may be open, and for how long.
struct SessionLimits {
  // A session without a request for this long ends.
  std::chrono::milliseconds idle = std::chrono::minutes(10);
  // A session ends this long after it started, however busy.
  std::chrono::milliseconds lifetime = std::chrono::hours(12);
  // Sessions open at once, signed in or not.
  std::size_t total = 1000;
  // Sessions open at once that nobody has signed in to: every visitor without a cookie
  // makes one, so they are kept few, and the oldest idle one gives way to a new one.
  std::size_t anonymous = 200;
};

// No session could be started: the limits are reached and no anonymous session could give way.
class SessionLimitReached : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SessionRegistry {
 public:
  using FirstPage = std::function<void(Session&)>;
  using Log = std::function<void(const std::string&)>;

  SessionRegistry(const util::Clock& clock, SessionLimits limits, Session::StateFactory newState, FirstPage firstPage,
                  Log log);
  ~SessionRegistry();

  // The open session with that id; nullptr when there is none, it has ended, or it has been
  // idle or open longer than the limits (it is ended then, unless it serves a request).
  std::shared_ptr<Session> find(const std::string& id);
  // A new (anonymous) session with `arrival` set, its per-session object made and its first
  // page shown. At either limit the anonymous session idle the longest (serving no request)
  // is ended to make room; when there is none, throws SessionLimitReached. When making the
  // object or the page throws, the session is ended and the exception propagates.
  std::shared_ptr<Session> create(Session::Arrival arrival = {});
  // Ends the sessions signed in as `owner` except `except` (see Session::endOtherSessionsOf);
  // never waits for a request they serve. Returns how many.
  std::size_t endOwnedBy(const std::string& owner, const Session* except);
  // Ends a session: forgets it, then (holding its mutex, so after any request it serves)
  // releases its pages, its per-session object and its files. The caller must not hold its mutex.
  void end(const std::shared_ptr<Session>& session, const char* why);
  void endAll(const char* why);
  // Gives a session a new id and page token; its old id finds nothing from then on. The
  // caller holds the session's mutex (it serves the request that asked for the renewal).
  void renew(const std::shared_ptr<Session>& session);
  // Ends the sessions idle or open longer than the limits; skips those serving a request.
  // Returns how many.
  std::size_t sweep();
  std::size_t size() const;
  // Milliseconds on the registry's clock.
  std::int64_t now() const;

 private:
  void log(const std::string& line) const;
  // Why the session should end now by the clock ("idle", "lifetime"); nullptr when it may stay.
  const char* expiry(const Session& session, std::int64_t now) const;
  // Makes room for one more session within the limits; false when none could be made.
  bool makeRoom();
  bool fullLocked() const;  // mutex_ held
  const util::Clock& clock_;
  const SessionLimits limits_;
  Session::StateFactory newState_;
  FirstPage firstPage_;
  Log log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

}  // namespace web
