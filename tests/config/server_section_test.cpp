// The [Server] section: allowed host names and the per-address connection limit.
#include "config/server_section.h"

#include <gtest/gtest.h>

#include "config/ini_file.h"
#include "support/temp_dir.h"

namespace {

using config::readServerSection;
using testing_support::TempDir;

// Section and key names are found whatever their letter case, as the file spells them [server] and
// allowedhosts. A comma and a run of blanks both separate host names, so the closing ",," adds no
// empty entry, while the case of Rooms.local is kept.
TEST(ServerSection, ReadsNamesAndLimit) {
  TempDir dir;
  const auto section = readServerSection(
      dir.write("Plenara.Ini",
                "[Options]\r\nContact=1\r\n[server]\r\nallowedhosts= booking.example.org, Rooms.local  10.1.2.3,,\r\n"
                "MaxConnectionsPerAddress=0\r\n"));
  EXPECT_EQ(section.allowedHosts, (std::vector<std::string>{"booking.example.org", "Rooms.local", "10.1.2.3"}));
  // A written 0 is a value of its own, not the empty optional that a missing key gives.
  EXPECT_EQ(section.maxConnectionsPerAddress, 0);
}

TEST(ServerSection, MissingKeysGiveTheDefaults) {
  TempDir dir;
  for (const char* text : {"", "[Server]\r\n", "[Server]\r\nAllowedHosts=\r\nMaxConnectionsPerAddress=\r\n"}) {
    const auto section = readServerSection(dir.write("Plenara.Ini", text));
    EXPECT_TRUE(section.allowedHosts.empty()) << text;
    EXPECT_FALSE(section.maxConnectionsPerAddress) << text;
  }
  // A path without a file is read like an empty file and does not throw.
  EXPECT_FALSE(readServerSection(dir.path() / "missing.ini").maxConnectionsPerAddress);
}

TEST(ServerSection, RefusesACountThatIsNotAWholeNumberOfZeroOrMore) {
  TempDir dir;
  for (const char* value : {"-1", "many", "1.5"}) {
    // Each refusal has its own cause: a sign, a word, a fraction.
    const auto file = dir.write("Plenara.Ini", std::string("[Server]\r\nMaxConnectionsPerAddress=") + value + "\r\n");
    EXPECT_THROW(readServerSection(file), config::IniConversionError) << value;
  }
}

}  // namespace
