// Growing, capped waits after failed logins, owed per login ID and per client address.
#include "session/login_throttle.h"

#include <algorithm>

#include "util/clock.h"

namespace session {

// Keeps two tables of failure counts, one by login ID and one by client address, and turns each
// count into a wait that doubles up to a cap. admit() drops stale entries, takes the longer of the
// two waits, and counts the attempt only when nothing is owed. succeeded() then undoes that count,
// so the caller must pass it the same Attempt. Both run under one mutex; the static helpers take
// no lock themselves.
LoginThrottle::LoginThrottle(const util::Clock& clock, Policies policies) : clock_(clock), policies_(policies) {}

LoginThrottle::LoginThrottle(const util::Clock& clock) : LoginThrottle(clock, Policies{}) {}

std::int64_t LoginThrottle::owed(const Counts& counts, const Policy& policy, const std::string& key,
                                 std::int64_t now) {
  if (key.empty()) return 0;
  const auto found = counts.find(key);
  if (found == counts.end() || found->second.count < policy.freeFailures) return 0;
  std::int64_t delay = policy.firstDelay.count();
  // Stopping at the cap also keeps the doubling from overflowing after many failures. With the
  // default login policy, 3 failures owe 1000 ms, 5 owe 4000 ms, and 8 reach 32000 ms, which the
  // next line cuts to 30000.
  for (int extra = found->second.count - policy.freeFailures; extra > 0 && delay < policy.maxDelay.count(); --extra) {
    delay *= 2;
  }
  delay = std::min<std::int64_t>(delay, policy.maxDelay.count());
  return std::max<std::int64_t>(0, found->second.lastMillis + delay - now);
}

void LoginThrottle::count(Counts& counts, const std::string& key, std::int64_t now) {
  if (key.empty()) return;
  Failures& entry = counts[key];
  ++entry.count;
  entry.lastMillis = now;
}

void LoginThrottle::forgetOld(Counts& counts, const Policy& policy, std::int64_t now) {
  std::erase_if(counts, [&](const auto& entry) { return now - entry.second.lastMillis >= policy.forgetAfter.count(); });
}

std::chrono::milliseconds LoginThrottle::admit(const Attempt& attempt) {
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.now().totalMillis();
  forgetOld(logins_, policies_.login, now);
  forgetOld(addresses_, policies_.address, now);
  const std::int64_t wait = std::max(owed(logins_, policies_.login, attempt.loginID, now),
                                     owed(addresses_, policies_.address, attempt.address, now));
  if (wait > 0) return std::chrono::milliseconds(wait);
  count(logins_, attempt.loginID, now);
  count(addresses_, attempt.address, now);
  return std::chrono::milliseconds(0);
}

void LoginThrottle::succeeded(const Attempt& attempt) {
  std::lock_guard lock(mutex_);
  logins_.erase(attempt.loginID);
  const auto found = addresses_.find(attempt.address);
  // The entry may already have been dropped as stale by another admit(), hence the check.
  if (found != addresses_.end() && --found->second.count <= 0) addresses_.erase(found);
}

}  // namespace session
