// Growing, capped delays for repeated failed logins.
#include "session/login_throttle.h"

#include <thread>

#include "util/clock.h"

namespace session {

LoginThrottle::LoginThrottle(const util::Clock& clock, Policy policy, Sleep sleep)
    : clock_(clock), policy_(policy), sleep_(std::move(sleep)) {
  if (!sleep_) sleep_ = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); };
}

void LoginThrottle::forgetOld(std::int64_t now) {
  for (auto it = failures_.begin(); it != failures_.end();) {
    if (now - it->second.lastMillis >= policy_.forgetAfter.count()) {
      it = failures_.erase(it);
    } else {
      ++it;
    }
  }
}

std::chrono::milliseconds LoginThrottle::delayFor(const std::string& key) {
  std::lock_guard lock(mutex_);
  forgetOld(clock_.now().totalMillis());
  const auto found = failures_.find(key);
  if (found == failures_.end() || found->second.count < policy_.freeFailures) return std::chrono::milliseconds(0);
  std::chrono::milliseconds delay = policy_.firstDelay;
  for (int extra = found->second.count - policy_.freeFailures; extra > 0 && delay < policy_.maxDelay; --extra) {
    delay *= 2;
  }
  return std::min(delay, policy_.maxDelay);
}

void LoginThrottle::waitBeforeAttempt(const std::string& key) {
  const std::chrono::milliseconds delay = delayFor(key);
  if (delay.count() > 0) sleep_(delay);
}

void LoginThrottle::recordFailure(const std::string& key) {
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.now().totalMillis();
  forgetOld(now);
  Failures& entry = failures_[key];
  ++entry.count;
  entry.lastMillis = now;
}

void LoginThrottle::recordSuccess(const std::string& key) {
  std::lock_guard lock(mutex_);
  failures_.erase(key);
}

}  // namespace session
