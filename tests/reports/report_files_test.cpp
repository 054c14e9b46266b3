// The report files folder: inside the home, private to the server's account, and cleared of
// an earlier run's reports at start.
#include <gtest/gtest.h>

#include "reports/report_files.h"
#include "support/temp_dir.h"

namespace reports {
namespace {

namespace fs = std::filesystem;

TEST(ReportFiles, StartMakesThePrivateFolderAndRemovesLeftoverReportsOnly) {
  testing_support::TempDir home;
  const fs::path folder = reportFilesFolder(home.path());
  EXPECT_EQ(folder, home.path() / "Data" / "Previews");

  EXPECT_EQ(prepareReportFilesFolder(home.path()), 0u);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

  home.write("Data/Previews/PLW123.pdf", "%PDF left by a killed run");
  home.write("Data/Previews/PLW456.pdf", "%PDF");
  home.write("Data/Previews/notes.txt", "not a report");
  fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
  EXPECT_EQ(prepareReportFilesFolder(home.path()), 2u);
  EXPECT_FALSE(fs::exists(folder / "PLW123.pdf"));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace reports
