// The scheduler day's times on the Date/Time tab: shown without seconds when they have none,
// and saved back unchanged either way.
#include <gtest/gtest.h>

#include "config_page_fixture.h"

namespace pages::testing {
namespace {

TEST_F(ConfigPageTest, DayTimesShowSecondsOnlyWhenTheyHaveSome) {
  openConfig();
  EXPECT_EQ(text("cedtStart"), "7:00 AM");
  EXPECT_EQ(text("cedtEnd"), "11:30 PM");
  enter(ConfigTab::kDateTime, "cedtStart", "7:00:30 AM");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(settings().StartTime, util::Time::fromHms(7, 0, 30));

  // A time with seconds keeps them, so saving the page again leaves it as it is.
  openConfig();
  EXPECT_EQ(text("cedtStart"), "7:00:30 AM");
  EXPECT_EQ(text("cedtEnd"), "11:30 PM");
  EXPECT_EQ(ok(), Texts{});
  EXPECT_EQ(settings().StartTime, util::Time::fromHms(7, 0, 30));
  EXPECT_EQ(settings().EndTime, util::Time::fromHms(23, 30));
}

}  // namespace
}  // namespace pages::testing
