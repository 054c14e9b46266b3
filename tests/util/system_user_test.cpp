// The account name of the server process.
#include "util/system_user.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(SystemUser, NameOfTheEffectiveAccountTrimmed) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string expected = entry->pw_name;
  ASSERT_LT(expected.size(), 30u);  // the fixtures here run under an ordinary short name
  const std::string name = util::WindowsUserName();
  EXPECT_EQ(name, expected.empty() ? "Blank" : expected);
  EXPECT_FALSE(name.empty());
  EXPECT_GT(static_cast<unsigned char>(name.front()), 32);
  EXPECT_GT(static_cast<unsigned char>(name.back()), 32);
}

}  // namespace
