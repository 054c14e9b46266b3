// Session bookkeeping for the Host.
#include "web/session_registry.h"

#include <algorithm>
#include <vector>

#include "util/clock.h"
#include "web/random_token.h"

namespace web {

SessionRegistry::SessionRegistry(const util::Clock& clock, SessionLimits limits, Session::StateFactory newState,
                                 FirstPage firstPage, Log log)
    : clock_(clock),
      limits_(limits),
      newState_(std::move(newState)),
      firstPage_(std::move(firstPage)),
      log_(std::move(log)) {}

SessionRegistry::~SessionRegistry() { endAll("shutdown"); }

std::int64_t SessionRegistry::now() const { return clock_.now().totalMillis(); }

void SessionRegistry::log(const std::string& line) const {
  if (log_) log_(line);
}

const char* SessionRegistry::expiry(const Session& session, std::int64_t now) const {
  // Both comparisons are strict: with an idle limit of 600000 ms, a session last active exactly
  // that long ago stays and one at 600001 ms goes. Idle is tested first, so a session past both
  // limits is reported as "idle".
  if (now - session.lastActive() > limits_.idle.count()) return "idle";
  if (now - session.startedAt() > limits_.lifetime.count()) return "lifetime";
  return nullptr;
}

std::shared_ptr<Session> SessionRegistry::find(const std::string& id) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    // The copied pointer keeps the session alive once mutex_ is released, when another thread may
    // erase the map entry.
    session = it->second;
  }
  if (session->ended()) return nullptr;
  if (const char* why = expiry(*session, now())) {
    // A browser back after the limit finds its session ended, even before the sweeper runs.
    std::unique_lock busy(session->mutex(), std::try_to_lock);
    if (busy.owns_lock()) {
      // The try-lock only probes whether a request is running. end() locks the same mutex, so
      // holding it here would make the thread block on itself. When the probe fails, the expired
      // session is still returned below.
      busy.unlock();
      end(session, why);
      return nullptr;
    }
  }
  return session;
}

bool SessionRegistry::fullLocked() const {
  // This asks whether one more session would break a limit, so reaching a limit already counts as
  // full. With limits of 1000 and 200, 999 open sessions of which 200 are anonymous are full too.
  if (sessions_.size() >= limits_.total) return true;
  const auto anonymous =
      std::count_if(sessions_.begin(), sessions_.end(), [](const auto& entry) { return !entry.second->owner(); });
  return static_cast<std::size_t>(anonymous) >= limits_.anonymous;
}

bool SessionRegistry::makeRoom() {
  std::vector<std::shared_ptr<Session>> anonymous;
  {
    std::lock_guard lock(mutex_);
    if (!fullLocked()) return true;
    for (const auto& [id, session] : sessions_) {
      // Candidates are collected as shared pointers so that mutex_ can be released before the loop
      // below, where end() takes it again.
      if (!session->owner()) anonymous.push_back(session);
    }
  }
  std::sort(anonymous.begin(), anonymous.end(),
            [](const auto& a, const auto& b) { return a->lastActive() < b->lastActive(); });
  for (const auto& session : anonymous) {
    // A session serving a request is in use, however old; a login may be under way in it.
    std::unique_lock busy(session->mutex(), std::try_to_lock);
    // The owner is read again under the session's mutex, because a login may have completed since
    // the candidates were collected.
    if (!busy.owns_lock() || session->owner()) continue;
    busy.unlock();
    end(session, "making room for a new one");
    std::lock_guard lock(mutex_);
    // Checked after each ending, since other requests may have used the freed place; the loop then
    // goes on to the next oldest candidate.
    if (!fullLocked()) return true;
  }
  return false;
}

std::shared_ptr<Session> SessionRegistry::create(Session::Arrival arrival) {
  // Nothing is reserved by this call; it refuses early, before any state is built, and the limits
  // are tested again when the session is stored.
  if (!makeRoom()) throw SessionLimitReached("no session could be started: the session limits are reached");
  auto session = std::make_shared<Session>(randomToken(), randomToken());
  // Both times are set before the session enters the map, because sweep() and find() judge any
  // session they see there by them.
  session->touch(now());
  session->setStartedAt(now());
  session->setArrival(std::move(arrival));
  // The callback holds a bare pointer to this registry, so it may run only while the registry
  // exists.
  session->setOwnedSessionsEnder(
      [this](const std::string& owner, const Session& except) { return endOwnedBy(owner, &except); });
  session->setLog(log_);
  {
    // mutex_ is not held while the factory and the first page run, so they may call back into the
    // registry, for example through the callback set above.
    std::lock_guard requestLock(session->mutex());
    try {
      session->createState(newState_);
      if (firstPage_) firstPage_(*session);
    } catch (...) {
      // The session is not in the map yet, so finishing it directly is enough and there is nothing
      // to forget.
      session->finish();
      throw;
    }
  }
  bool kept = false;
  {
    std::lock_guard lock(mutex_);
    // Another request may have taken the room meanwhile.
    if (!fullLocked()) {
      sessions_[session->id()] = session;
      kept = true;
    }
  }
  if (!kept) {
    std::lock_guard requestLock(session->mutex());
    session->finish();
    throw SessionLimitReached("no session could be started: the session limits are reached");
  }
  log("session started (" + std::to_string(size()) + " open)");
  return session;
}

void SessionRegistry::end(const std::shared_ptr<Session>& session, const char* why) {
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(session->id());
    // The pointer is compared as well as the id, so only this very session is erased. If another
    // thread has already removed it, known stays false and the ending is not logged twice.
    if (it != sessions_.end() && it->second == session) {
      sessions_.erase(it);
      known = true;
    }
  }
  {
    // Taken only after mutex_ is released. renew() runs with the session's mutex held and then
    // takes mutex_, so locking them here in the opposite order could deadlock.
    std::lock_guard requestLock(session->mutex());
    session->finish();
  }
  if (known) log(std::string("session ended: ") + why);
}

std::size_t SessionRegistry::endOwnedBy(const std::string& owner, const Session* except) {
  std::vector<std::shared_ptr<Session>> owned;
  {
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (it->second.get() != except && it->second->owner() == owner) {
        owned.push_back(it->second);
        // erase() returns the following entry, so the iterator is advanced by hand only when the
        // session is kept.
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& session : owned) {
    // Forgotten already, so no new request finds it. The caller serves a request of its own
    // session, so waiting here for another's could wait for ever; a busy one is released
    // when its request is over.
    session->discard();
    std::unique_lock busy(session->mutex(), std::try_to_lock);
    if (busy.owns_lock()) session->finish();
  }
  if (!owned.empty()) log("sessions ended (" + std::to_string(owned.size()) + "): their user's rights changed");
  // Busy sessions are counted too, although they have only been discarded so far.
  return owned.size();
}

void SessionRegistry::renew(const std::shared_ptr<Session>& session) {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(session->id());
  // A session that was forgotten while its request ran must not be put back into the map under a
  // new id.
  if (it == sessions_.end() || it->second != session) return;
  // The entry is filed under the old id, so it has to go before setIdentity() changes what id()
  // returns. Holding mutex_ throughout keeps lookups from seeing the gap between erasing and
  // storing.
  sessions_.erase(it);
  session->setIdentity(randomToken(), randomToken());
  sessions_[session->id()] = session;
}

void SessionRegistry::endAll(const char* why) {
  std::map<std::string, std::shared_ptr<Session>> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(sessions_);
  }
  for (auto& [id, session] : all) {
    // Unlike sweep(), this waits for a running request, so a thread that holds a session's mutex
    // must not call endAll().
    std::lock_guard requestLock(session->mutex());
    session->finish();
  }
  if (!all.empty()) log("all sessions ended (" + std::to_string(all.size()) + "): " + why);
}

std::size_t SessionRegistry::sweep() {
  std::vector<std::pair<std::shared_ptr<Session>, const char*>> due;
  const std::int64_t at = now();
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, session] : sessions_) {
      if (session->ended()) {
        // Sessions that ended themselves stay in the map, hidden by find() but counted against the
        // limits, until they are removed here.
        due.emplace_back(session, "closed");
      } else if (const char* why = expiry(*session, at)) {
        due.emplace_back(session, why);
      }
    }
  }
  std::size_t ended = 0;
  for (const auto& [session, why] : due) {
    // A session serving a request is not idle; it is looked at again next time.
    std::unique_lock busy(session->mutex(), std::try_to_lock);
    if (!busy.owns_lock()) continue;
    // Released because end() locks it again; if a request slips in between, end() waits for it.
    busy.unlock();
    end(session, why);
    ++ended;
  }
  return ended;
}

std::size_t SessionRegistry::size() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

}  // namespace web
