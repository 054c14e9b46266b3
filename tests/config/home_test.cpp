// Preparing a home: the Data folder and its first-start files.
#include "config/home.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The three default files cover the three cases: Catering.txt already exists in the home,
// Bookings.qrt is missing and sits in a subfolder, and .gitkeep is never copied. The returned list
// holds the target paths of files really copied, not those skipped.
TEST(Home, CreatesDataAndCopiesOnlyMissingFiles) {
  TempDir defaults;
  defaults.write("Catering.txt", "Coffee\r\n");
  defaults.write("Reports/Bookings.qrt", "template");
  defaults.write(".gitkeep", "");
  TempDir home;
  home.write("Data/Catering.txt", "local choice");

  const auto copied = config::prepareHome(home.path(), defaults.path());
  EXPECT_EQ(copied, std::vector<fs::path>{home / "Data/Reports/Bookings.qrt"});
  EXPECT_EQ(home.read("Data/Catering.txt"), "local choice");  // never overwritten
  EXPECT_EQ(home.read("Data/Reports/Bookings.qrt"), "template");
  EXPECT_FALSE(fs::exists(home / "Data/.gitkeep"));

  EXPECT_TRUE(config::prepareHome(home.path(), defaults.path()).empty());  // a second start copies nothing
}

// Without a defaults folder there is nothing to copy, but that is no error, and Data/Reports must
// exist afterwards.
TEST(Home, MissingDefaultsStillGiveTheFolders) {
  TempDir home;
  EXPECT_TRUE(config::prepareHome(home.path(), home / "no-defaults").empty());
  EXPECT_TRUE(fs::is_directory(home / "Data" / "Reports"));
}

TEST(Home, DefaultsFolderCanBeOverridden) {
  const char* before = std::getenv("QUORVAL_DEFAULTS");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = before ? before : "";
  setenv("QUORVAL_DEFAULTS", "/somewhere/else", 1);
  EXPECT_EQ(config::defaultsFolder(), fs::path("/somewhere/else"));
  unsetenv("QUORVAL_DEFAULTS");
  EXPECT_EQ(config::defaultsFolder().filename(), "defaults");
  if (before) setenv("QUORVAL_DEFAULTS", saved.c_str(), 1);
}

}  // namespace
