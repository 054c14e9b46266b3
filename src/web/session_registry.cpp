// Session bookkeeping for the Host.
#include "web/session_registry.h"

#include <vector>

#include "util/clock.h"
#include "web/random_token.h"

namespace web {

SessionRegistry::SessionRegistry(const util::Clock& clock, std::chrono::milliseconds idleLimit,
                                 Session::StateFactory newState, FirstPage firstPage, Log log)
    : clock_(clock),
      idleLimitMillis_(idleLimit.count()),
      newState_(std::move(newState)),
      firstPage_(std::move(firstPage)),
      log_(std::move(log)) {}

SessionRegistry::~SessionRegistry() { endAll("shutdown"); }

std::int64_t SessionRegistry::now() const { return clock_.now().totalMillis(); }

void SessionRegistry::log(const std::string& line) const {
  if (log_) log_(line);
}

std::shared_ptr<Session> SessionRegistry::find(const std::string& id) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    session = it->second;
  }
  if (session->ended()) return nullptr;
  if (now() - session->lastActive() > idleLimitMillis_) {
    // A browser back after the idle limit finds its session ended, even before the sweeper runs.
    std::unique_lock busy(session->mutex(), std::try_to_lock);
    if (busy.owns_lock()) {
      busy.unlock();
      end(session, "idle");
      return nullptr;
    }
  }
  return session;
}

std::shared_ptr<Session> SessionRegistry::create(Session::Arrival arrival) {
  auto session = std::make_shared<Session>(randomToken(), randomToken());
  session->touch(now());
  session->setArrival(std::move(arrival));
  session->setLog(log_);
  {
    std::lock_guard requestLock(session->mutex());
    try {
      session->createState(newState_);
      if (firstPage_) firstPage_(*session);
    } catch (...) {
      session->finish();
      throw;
    }
  }
  {
    std::lock_guard lock(mutex_);
    sessions_[session->id()] = session;
  }
  log("session started (" + std::to_string(size()) + " open)");
  return session;
}

void SessionRegistry::end(const std::shared_ptr<Session>& session, const char* why) {
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(session->id());
    if (it != sessions_.end() && it->second == session) {
      sessions_.erase(it);
      known = true;
    }
  }
  {
    std::lock_guard requestLock(session->mutex());
    session->finish();
  }
  if (known) log(std::string("session ended: ") + why);
}

void SessionRegistry::renew(const std::shared_ptr<Session>& session) {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(session->id());
  if (it == sessions_.end() || it->second != session) return;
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
    std::lock_guard requestLock(session->mutex());
    session->finish();
  }
  if (!all.empty()) log("all sessions ended (" + std::to_string(all.size()) + "): " + why);
}

std::size_t SessionRegistry::sweep() {
  std::vector<std::shared_ptr<Session>> idle;
  const std::int64_t limit = now() - idleLimitMillis_;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, session] : sessions_) {
      if (session->lastActive() < limit || session->ended()) idle.push_back(session);
    }
  }
  std::size_t ended = 0;
  for (const auto& session : idle) {
    // A session serving a request is not idle; it is looked at again next time.
    std::unique_lock busy(session->mutex(), std::try_to_lock);
    if (!busy.owns_lock()) continue;
    busy.unlock();
    end(session, session->ended() ? "closed" : "idle");
    ++ended;
  }
  return ended;
}

std::size_t SessionRegistry::size() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

}  // namespace web
