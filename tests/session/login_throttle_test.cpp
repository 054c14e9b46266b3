// Waits owed after failed logins, per login ID and per client address: refused at once with
// the time left (nothing sleeps), growing to a cap, and forgotten.
#include "session/login_throttle.h"

#include <gtest/gtest.h>

#include "util/clock.h"

namespace session {
namespace {

using Attempt = LoginThrottle::Attempt;

class LoginThrottleTest : public ::testing::Test {
 protected:
  // Each attempt admitted and then wrong (never succeeded()); returns what admit() said.
  std::vector<long> failRepeatedly(const Attempt& attempt, int times, long stepMillis) {
    std::vector<long> answers;
    for (int i = 0; i < times; ++i) {
      answers.push_back(static_cast<long>(throttle_.admit(attempt).count()));
      clock_.advanceMillis(stepMillis);
    }
    return answers;
  }

  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0))};
  LoginThrottle throttle_{clock_};
};

TEST_F(LoginThrottleTest, WaitsGrowPerLoginToTheCapAndAreForgotten) {
  // One attempt the moment each owed wait is over: three free, then 1 s doubling to 30 s.
  const Attempt amy{"amy", ""};
  std::vector<long> owed;
  for (int i = 0; i < 10; ++i) {
    const long wait = static_cast<long>(throttle_.admit(amy).count());
    owed.push_back(wait);
    if (wait > 0) {
      clock_.advanceMillis(wait - 1);
      EXPECT_GT(throttle_.admit(amy).count(), 0) << "a millisecond early";
      clock_.advanceMillis(1);
      EXPECT_EQ(throttle_.admit(amy).count(), 0) << "on time";
    }
  }
  EXPECT_EQ(owed, (std::vector<long>{0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000}));
  EXPECT_EQ(throttle_.admit({"bob", ""}).count(), 0);  // other logins owe nothing

  clock_.advanceMillis(14 * 60 * 1000);
  EXPECT_EQ(throttle_.admit(amy).count(), 0);  // after the cap's wait, one more try
  clock_.advanceMillis(15 * 60 * 1000);
  EXPECT_EQ(throttle_.admit(amy).count(), 0);  // forgotten: free again
  EXPECT_EQ(throttle_.admit(amy).count(), 0);
  EXPECT_EQ(throttle_.admit(amy).count(), 0);
  EXPECT_EQ(throttle_.admit(amy).count(), 1000);
}

TEST_F(LoginThrottleTest, ParallelAttemptsAreCountedBeforeAnyIsChecked) {
  // Twenty sessions sending for one login at the same moment: only the free ones go ahead.
  int admitted = 0;
  for (int i = 0; i < 20; ++i) admitted += throttle_.admit({"amy", "10.0.0." + std::to_string(i)}).count() == 0;
  EXPECT_EQ(admitted, 3);
}

TEST_F(LoginThrottleTest, OneAddressTryingManyLoginsWaits) {
  // A different login ID each time, so only the address's count holds it back.
  std::vector<long> owed;
  for (int i = 0; i < 12; ++i) {
    owed.push_back(static_cast<long>(throttle_.admit({"user" + std::to_string(i), "192.0.2.7"}).count()));
  }
  EXPECT_EQ(owed, (std::vector<long>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 1000}));
  // Another address, and a login attempted from it, are not held back by that one.
  EXPECT_EQ(throttle_.admit({"user0", "192.0.2.8"}).count(), 0);
  // Nor is an attempt whose address is not known.
  EXPECT_EQ(throttle_.admit({"user11", ""}).count(), 0);
}

TEST_F(LoginThrottleTest, SuccessForgetsTheLoginButTakesBackOnlyItsOwnCountOfTheAddress) {
  const Attempt amy{"amy", "192.0.2.7"};
  EXPECT_EQ(failRepeatedly(amy, 3, 0), (std::vector<long>{0, 0, 0}));
  ASSERT_EQ(throttle_.admit(amy).count(), 1000);
  clock_.advanceMillis(1000);
  ASSERT_EQ(throttle_.admit(amy).count(), 0);
  throttle_.succeeded(amy);
  // The login starts afresh; the address keeps its three failures of before.
  EXPECT_EQ(failRepeatedly(amy, 3, 0), (std::vector<long>{0, 0, 0}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(throttle_.admit({"other" + std::to_string(i), "192.0.2.7"}).count(), 0) << i;
  EXPECT_EQ(throttle_.admit({"bob", "192.0.2.7"}).count(), 1000);  // ten failures from there
}

}  // namespace
}  // namespace session
