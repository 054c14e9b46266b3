// The rights-by-level rules with their settings and refusals.
#include "session/access_rights.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace session {
namespace {

// Checks the rules that decide, from login, level and settings, whether an action is refused. A
// refusal is the text to show, and nullopt means the action is allowed. The tests share one
// configuration per fixture: as() changes the login and level in it, and the tests switch its
// settings directly. A setting stays switched for the rest of its test, so the order of the checks
// is part of their meaning.
class AccessRightsTest : public ::testing::Test {
 protected:
  // Returns the shared configuration itself and not a copy, so settings made earlier in a test
  // still hold, and the next call replaces this login and level.
  config::TConfig& as(const std::string& login, const std::string& level) {
    config_.LoginID = login;
    config_.AccessLevel = level;
    return config_;
  }

  testing_support::TempDir home_;
  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2024, 3, 4), util::Time::fromHms(9, 0))};
  // Declared last because it is built from the folder and the clock above it.
  config::TConfig config_{home_.path(), clock_};
};

TEST_F(AccessRightsTest, ConfigurationAndDataPages) {
  const std::string noConfig = "You lack security rights to view this.";
  const std::string noData = "You lack security rights to manage data.";
  EXPECT_EQ(configurationPageRefusal(as("a", "A")), std::nullopt);
  // Level A alone opens the configuration page; the empty level is refused like the others.
  for (const char* level : {"M", "S", "U", ""}) EXPECT_EQ(configurationPageRefusal(as("a", level)), noConfig);

  EXPECT_EQ(dataPagesRefusal(as("a", "A")), std::nullopt);
  EXPECT_EQ(dataPagesRefusal(as("a", "S")), noData);
  // This setting lets S in and nobody else. M stays refused, so the levels are not a simple ladder
  // in which M may do all that S may.
  config_.SuperuserDataAccess = true;
  EXPECT_EQ(dataPagesRefusal(as("a", "S")), std::nullopt);
  EXPECT_EQ(dataPagesRefusal(as("a", "M")), noData);
  EXPECT_EQ(dataPagesRefusal(as("a", "U")), noData);
}

TEST_F(AccessRightsTest, EditingAndDeletingAtAll) {
  EXPECT_EQ(editBookingRefusal(as("u", "")), std::nullopt);  // AllowUserEdits is on by default
  EXPECT_EQ(deleteBookingRefusal(as("u", "U")), std::nullopt);
  // With both settings off, the empty level and U lose the right, while A, M and S keep it without
  // regard to them.
  config_.AllowUserEdits = false;
  config_.AllowUserDeletes = false;
  EXPECT_EQ(editBookingRefusal(as("u", "")), "You do not have permission to edit bookings.");
  EXPECT_EQ(deleteBookingRefusal(as("u", "U")), "You do not have permission to delete bookings.");
  for (const char* level : {"A", "M", "S"}) {
    EXPECT_EQ(editBookingRefusal(as("x", level)), std::nullopt) << level;
    EXPECT_EQ(deleteBookingRefusal(as("x", level)), std::nullopt) << level;
  }
}

TEST_F(AccessRightsTest, OtherUsersBookings) {
  const std::string noEdit = "Only the booker of a resource may edit that booking.";
  const std::string noDelete = "Only the resource booker may delete that booking.";
  EXPECT_EQ(editOthersBookingRefusal(as("amy", "U"), "amy"), std::nullopt);
  EXPECT_EQ(editOthersBookingRefusal(as("amy", "U"), "Amy"), noEdit);  // login IDs compare exactly
  // M may edit and delete bookings in general, but that right does not reach to a booking made by
  // someone else.
  EXPECT_EQ(deleteOthersBookingRefusal(as("amy", "M"), "bob"), noDelete);
  EXPECT_EQ(editOthersBookingRefusal(as("root", "A"), "bob"), std::nullopt);
  EXPECT_EQ(editOthersBookingRefusal(as("sue", "S"), "bob"), noEdit);
  // One setting governs both editing and deleting for S. M gains nothing from it, as the last
  // check shows.
  config_.AllowSuperuserEdits = true;
  EXPECT_EQ(editOthersBookingRefusal(as("sue", "S"), "bob"), std::nullopt);
  EXPECT_EQ(deleteOthersBookingRefusal(as("sue", "S"), "bob"), std::nullopt);
  EXPECT_EQ(deleteOthersBookingRefusal(as("max", "M"), "bob"), noDelete);
}

TEST_F(AccessRightsTest, ViewingOtherUsersBookings) {
  EXPECT_EQ(viewOthersBookingRefusal(as("amy", "U"), "bob"), std::nullopt);
  // Viewing is open to all levels until this is set. After that the booker and level A may view,
  // and even S is refused.
  config_.RestrictViewing = true;
  EXPECT_EQ(viewOthersBookingRefusal(as("amy", "U"), "amy"), std::nullopt);
  EXPECT_EQ(viewOthersBookingRefusal(as("sue", "S"), "bob"), "Only the booker of a resource may view that booking.");
  EXPECT_EQ(viewOthersBookingRefusal(as("root", "A"), "bob"), std::nullopt);
}

// The name shown beside the login: an empty or unknown level has the rights of "U", so it is
// named "User" too.
TEST(LevelName, EachLetterAndTheRest) {
  // "Admin" is named like "A", so a longer value is not simply treated as unknown, whereas "X"
  // falls back to "User".
  const std::pair<const char*, const char*> cases[] = {
      {"A", "Administrator"}, {"M", "Manager"}, {"S", "Superuser"}, {"U", "User"}, {"", "User"}, {"X", "User"},
      {"Admin", "Administrator"},
  };
  for (const auto& [level, name] : cases) EXPECT_EQ(levelName(level), name) << '"' << level << '"';
}

}  // namespace
}  // namespace session
