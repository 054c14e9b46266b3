// The shifted clock: the calendar starts on the date it is given, the time of day stays the
// system's.
#include "util/clock.h"

#include <gtest/gtest.h>

namespace util {
namespace {

TEST(ShiftedClock, StartsOnTheGivenDateAndKeepsTheSystemTimeOfDay) {
  for (const Date pinned : {Date::fromYmd(2024, 2, 29), Date::fromYmd(2012, 3, 5), Date::fromYmd(2099, 12, 31),
                            SystemClock::instance().today()}) {
    const DateTime before = SystemClock::instance().now();
    const DateTime shifted = ShiftedClock(pinned).now();
    const DateTime after = SystemClock::instance().now();
    if (before.date() != after.date()) GTEST_SKIP() << "midnight passed during the test";
    EXPECT_EQ(shifted.date(), pinned);
    EXPECT_LE(before.time(), shifted.time());
    EXPECT_LE(shifted.time(), after.time());
  }
}

}  // namespace
}  // namespace util
