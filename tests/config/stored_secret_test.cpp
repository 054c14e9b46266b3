// Stored forms of the passwords.
#include "config/stored_secret.h"

#include <gtest/gtest.h>

#include "util/encoding.h"
#include "util/scramble.h"

namespace {

TEST(StoredSecret, HexFormAndRawValuesOfOlderFiles) {
  const std::string scrambled = std::string("\x00\r\n=;\xE9", 6);
  const std::string stored = config::storedSecretForm(scrambled);
  EXPECT_EQ(stored, "hex:000D0A3D3BE9");
  EXPECT_EQ(config::scrambledBytesFromStored(stored, false), scrambled);
  EXPECT_EQ(config::storedSecretForm(""), "");
  EXPECT_EQ(config::scrambledBytesFromStored("", false), "");
  // A raw value: its bytes as they stand, or, from a Windows-1252 file, the bytes it was decoded from.
  EXPECT_EQ(config::scrambledBytesFromStored("abc", false), "abc");
  EXPECT_EQ(config::scrambledBytesFromStored(util::windows1252ToUtf8("\xBC\xAE"), true), "\xBC\xAE");
  EXPECT_EQ(config::scrambledBytesFromStored("hex:XYZ", false), "hex:XYZ");  // not hex after all: raw
}

TEST(StoredSecret, PasswordsRoundTrip) {
  for (const std::string& plain : {std::string(), std::string("s3cret"), std::string("p\xC3\xA4ss=;\r\n w", 11)}) {
    EXPECT_EQ(config::readDatabasePassword(config::storeDatabasePassword(plain), false), plain);
    EXPECT_EQ(config::readMailPassword(config::storeMailPassword(plain), false), plain);
  }
  EXPECT_EQ(config::readMailPassword(util::ScrambleText("pw", config::kMailPasswordStartKey), false), "pw");
}

}  // namespace
