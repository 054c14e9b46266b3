// Growing, capped and forgotten delays of repeated failed logins.
#include "session/login_throttle.h"

#include <gtest/gtest.h>

#include "util/clock.h"

namespace session {
namespace {

using std::chrono::milliseconds;

TEST(LoginThrottle, DelaysGrowToTheCapAndAreForgotten) {
  util::FixedClock clock(util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0)));
  std::vector<milliseconds> slept;
  LoginThrottle throttle(clock, LoginThrottle::Policy{}, [&](milliseconds wait) { slept.push_back(wait); });
  std::vector<long> delays;
  for (int attempt = 0; attempt < 8; ++attempt) {
    delays.push_back(static_cast<long>(throttle.delayFor("login:amy").count()));
    throttle.recordFailure("login:amy");
  }
  EXPECT_EQ(delays, (std::vector<long>{0, 0, 0, 500, 1000, 2000, 4000, 4000}));
  EXPECT_EQ(throttle.delayFor("login:bob"), milliseconds(0));  // other keys are untouched

  throttle.waitBeforeAttempt("login:amy");
  EXPECT_EQ(slept, std::vector<milliseconds>{milliseconds(4000)});

  clock.advanceMillis(14 * 60 * 1000);
  EXPECT_EQ(throttle.delayFor("login:amy"), milliseconds(4000));
  clock.advanceMillis(60 * 1000);
  EXPECT_EQ(throttle.delayFor("login:amy"), milliseconds(0));  // never a lasting lock-out
}

TEST(LoginThrottle, SuccessClearsTheFailures) {
  util::FixedClock clock(util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0)));
  LoginThrottle throttle(clock, LoginThrottle::Policy{}, [](milliseconds) {});
  for (int i = 0; i < 5; ++i) throttle.recordFailure("k");
  ASSERT_GT(throttle.delayFor("k"), milliseconds(0));
  throttle.recordSuccess("k");
  EXPECT_EQ(throttle.delayFor("k"), milliseconds(0));
}

}  // namespace
}  // namespace session
