// The level rules: which level letter applies, what each level may book, approve and
// reject, and the status its save gets while approval is required.
#include "engine/booking_rights.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(BookingRights, EachLevelsRights) {
  struct Case {
    const char* level;
    char effective;
    const char* restrictedItMayBook;  // of the Security values "A", "M", "S"
    bool mayApprove;
    bool mayReject;
    const char* statusWhileApprovalRequired;
  };
  const Case cases[] = {
      {"A", 'A', "AMS", true, true, "P"},
      {"M", 'M', "MS", true, false, "P"},
      {"S", 'S', "S", true, true, "P"},
      {"U", 'U', "", false, false, "Q"},
      {"", 'U', "", false, false, "Q"},  // no level counts as "U"
      {"Sx", 'S', "S", true, true, "P"},  // the first letter decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level '") + c.level + "'");
    EXPECT_EQ(effectiveLevel(c.level), c.effective);
    for (const char* security : {"A", "M", "S"}) {
      const bool listed = std::string(c.restrictedItMayBook).find(security) != std::string::npos;
      EXPECT_EQ(levelMayBook(c.level, security), listed) << security;
    }
    // Any other Security value, or none, is open to every level.
    for (const char* security : {"", "U", "X", "u"}) EXPECT_TRUE(levelMayBook(c.level, security)) << security;
    EXPECT_EQ(isPlainUser(c.level), c.effective == 'U');
    EXPECT_EQ(mayApprove(c.level), c.mayApprove);
    EXPECT_EQ(mayReject(c.level), c.mayReject);
    EXPECT_EQ(savedStatus(c.level, true, "P"), c.statusWhileApprovalRequired);
    EXPECT_EQ(savedStatus(c.level, false, "P"), "P");
  }
}

}  // namespace
}  // namespace engine
