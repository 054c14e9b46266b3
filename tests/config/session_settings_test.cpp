// Section [Sessions] of the main settings file: the session limits and their defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/session_settings.h"
#include "config_fixture.h"

namespace {

using config::readSessionSettings;
using config_testing::ConfigHome;

TEST(SessionSettings, KeysDefaultsAndRefusedValues) {
  struct Case {
    std::string section;  // what [Sessions] holds
    long lifetimeHours;
    std::size_t total, anonymous;
    bool logged;  // a refused value is written to the error log
  };
  const std::vector<Case> cases{
      {"", 12, 1000, 200, false},
      {"LifetimeHours=8\r\nMaxSessions=300\r\nMaxAnonymous=40\r\n", 8, 300, 40, false},
      {"maxsessions = 50\r\n", 12, 50, 50, false},  // the default anonymous limit never exceeds the total
      {"LifetimeHours=0\r\n", 12, 1000, 200, true},
      {"LifetimeHours=8761\r\n", 12, 1000, 200, true},
      {"MaxSessions=many\r\n", 12, 1000, 200, true},
      {"MaxSessions=0\r\n", 12, 1000, 200, true},
      {"MaxSessions=100\r\nMaxAnonymous=101\r\n", 12, 100, 100, true},
      {"MaxAnonymous=-1\r\n", 12, 1000, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ConfigHome home;
    home.writeData("Plenara.Ini", "[Sessions]\r\n" + c.section);
    const auto settings = home.load();
    const config::SessionSettings read = readSessionSettings(*settings);
    EXPECT_EQ(read.lifetime.count(), c.lifetimeHours);
    EXPECT_EQ(read.maxSessions, c.total);
    EXPECT_EQ(read.maxAnonymous, c.anonymous);
    const bool hasLog = std::filesystem::exists(home.dir.path() / "Data/PlenaraErrors.log");
    EXPECT_EQ(hasLog && home.errorLog().find("Sessions") != std::string::npos, c.logged);
  }
}

}  // namespace
