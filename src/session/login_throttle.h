// Slows down repeated failed logins: after a few failures each further attempt on the same
// key waits a little longer, up to a cap. Nobody is ever locked out.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace util {
class Clock;
}

namespace session {

// Thread-safe; one per process, shared by every session.
class LoginThrottle {
 public:
  using Sleep = std::function<void(std::chrono::milliseconds)>;

  struct Policy {
    int freeFailures = 3;                                    // failures before any delay
    std::chrono::milliseconds firstDelay{500};               // doubles with each further failure
    std::chrono::milliseconds maxDelay{4000};
    std::chrono::milliseconds forgetAfter = std::chrono::minutes(15);  // since the last failure
  };

  // `clock` must outlive the throttle; `sleep` waits (std::this_thread::sleep_for when empty).
  explicit LoginThrottle(const util::Clock& clock, Policy policy, Sleep sleep = {});
  explicit LoginThrottle(const util::Clock& clock) : LoginThrottle(clock, Policy{}) {}

  // The wait owed before the next attempt on `key`; zero when there is none.
  std::chrono::milliseconds delayFor(const std::string& key);
  // Waits delayFor(key). Called before a password is checked, so a right guess is as slow
  // as a wrong one.
  void waitBeforeAttempt(const std::string& key);
  void recordFailure(const std::string& key);
  void recordSuccess(const std::string& key);

 private:
  struct Failures {
    int count = 0;
    std::int64_t lastMillis = 0;
  };
  void forgetOld(std::int64_t now);

  const util::Clock& clock_;
  Policy policy_;
  Sleep sleep_;
  std::mutex mutex_;
  std::map<std::string, Failures> failures_;
};

}  // namespace session
