// Hashed and plain stored passwords.
#include "session/password_hash.h"

#include <gtest/gtest.h>

namespace session {
namespace {

// Covers the two forms a stored password can take: a salted Argon2id hash, known by its prefix,
// and plain text, compared as it stands. Hashes are made and then verified with right, wrong,
// shortened and damaged values. Tests that hash first set the cost to its minimum, which keeps
// them quick and makes each independent of the others.
TEST(PasswordHash, HashesAreSaltedArgon2idAndVerify) {
  setPasswordHashCost(PasswordHashCost::minimum());
  const std::string first = hashPassword("tulip");
  const std::string second = hashPassword("tulip");
  EXPECT_TRUE(first.starts_with("$argon2id$")) << first;
  // The same password gives two different texts because each hash has its own salt. Stored values
  // must therefore be verified and never compared with each other.
  EXPECT_NE(first, second);
  EXPECT_TRUE(isHashedPassword(first));
  EXPECT_TRUE(verifyPassword("tulip", first));
  EXPECT_TRUE(verifyPassword("tulip", second));
  EXPECT_FALSE(verifyPassword("Tulip", first));
  EXPECT_FALSE(verifyPassword("", first));
}

TEST(PasswordHash, PasswordsFitUpTo128CharactersCountedAsCharacters) {
  std::string accented;
  // This letter takes two bytes in UTF-8, so 128 of them are 256 bytes and still fit. One more "x"
  // makes 129 characters and does not.
  for (int i = 0; i < 128; ++i) accented += "\xC3\xA9";
  const struct {
    std::string password;
    bool fits;
  } cases[] = {{"", true},           {"Office2026!", true},     {std::string(128, 'x'), true},
               {accented, true},     {std::string(129, 'x'), false}, {accented + "x", false}};
  for (const auto& c : cases) EXPECT_EQ(passwordFits(c.password), c.fits) << c.password.size() << " bytes";

  // A password of the longest length hashes and verifies whole: one character less does not.
  setPasswordHashCost(PasswordHashCost::minimum());
  const std::string stored = hashPassword(std::string(128, 'x'));
  EXPECT_TRUE(verifyPassword(std::string(128, 'x'), stored));
  EXPECT_FALSE(verifyPassword(std::string(127, 'x'), stored));
}

TEST(PasswordHash, PlainValuesCompareExactly) {
  EXPECT_FALSE(isHashedPassword("tulip"));
  // Argon2i is a different variant, so this value counts as plain text despite its similar start.
  EXPECT_FALSE(isHashedPassword("$argon2i$v=19$..."));
  EXPECT_TRUE(verifyPassword("tulip", "tulip"));
  EXPECT_FALSE(verifyPassword("Tulip", "tulip"));
  EXPECT_FALSE(verifyPassword("tulip ", "tulip"));
  // An empty stored value matches an empty password at this level. Refusing accounts without a
  // password is left to the login.
  EXPECT_TRUE(verifyPassword("", ""));
  EXPECT_FALSE(verifyPassword("x", ""));
}

TEST(PasswordHash, DamagedHashDoesNotVerify) {
  setPasswordHashCost(PasswordHashCost::minimum());
  std::string hash = hashPassword("tulip");
  // Picks a letter that differs from the present one, so the hash is sure to change.
  hash.back() = hash.back() == 'A' ? 'B' : 'A';
  EXPECT_FALSE(verifyPassword("tulip", hash));
  EXPECT_FALSE(verifyPassword("tulip", "$argon2id$nonsense"));
}

}  // namespace
}  // namespace session
