// Holds back repeated failed logins without holding anything while it does: an attempt made
// too soon after failures on the same login ID or from the same address is refused at once
// with the time still to wait. The wait grows with each failure up to a cap; nobody is ever
// locked out for longer than that.
#pragma once

#include <chrono>
#include <cstdint>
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
  struct Policy {
    int freeFailures = 3;                                    // failures before any wait
    std::chrono::milliseconds firstDelay{1000};              // doubles with each further failure
    std::chrono::milliseconds maxDelay{30000};
    std::chrono::milliseconds forgetAfter = std::chrono::minutes(15);  // since the last attempt counted
  };
  // One count per login ID (guesses at one account from anywhere) and one per client address
  // (one client trying many accounts). An address is shared by everyone behind one proxy, so
  // it is allowed more failures before it waits.
  struct Policies {
    Policy login;
    Policy address{.freeFailures = 10};
  };
  // A login ID and a client address; an empty one is not counted.
  struct Attempt {
    std::string loginID;
    std::string address;
  };

  // `clock` must outlive the throttle.
  LoginThrottle(const util::Clock& clock, Policies policies);
  explicit LoginThrottle(const util::Clock& clock);

  // Zero when `attempt` may go ahead. It then counts as a failure at once (until succeeded()
  // takes it back), so attempts sent at the same moment from parallel sessions are counted
  // before any of them is checked. Otherwise the time still owed on the login ID or the
  // address, whichever is longer; a refused attempt is not counted.
  std::chrono::milliseconds admit(const Attempt& attempt);
  // The admitted attempt was right: the login ID's failures are forgotten, and the address's
  // count is taken back by the one this attempt added (its earlier failures stay).
  void succeeded(const Attempt& attempt);

 private:
  struct Failures {
    int count = 0;
    std::int64_t lastMillis = 0;  // when the last one was counted
  };
  using Counts = std::map<std::string, Failures>;
  static std::int64_t owed(const Counts& counts, const Policy& policy, const std::string& key, std::int64_t now);
  static void count(Counts& counts, const std::string& key, std::int64_t now);
  static void forgetOld(Counts& counts, const Policy& policy, std::int64_t now);

  const util::Clock& clock_;
  const Policies policies_;
  std::mutex mutex_;
  Counts logins_;
  Counts addresses_;
};

}  // namespace session
