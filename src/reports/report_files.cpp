// The report files folder and its clean-up at start.
#include "reports/report_files.h"

namespace reports {

namespace fs = std::filesystem;

// Names the folder for report PDFs and prepares it at start, restricting it to its owner and
// deleting the PDFs directly inside it.
fs::path reportFilesFolder(const fs::path& home) { return home / "Data" / "Previews"; }

std::size_t prepareReportFilesFolder(const fs::path& home) {
  const fs::path folder = reportFilesFolder(home);
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  std::size_t removed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".pdf") continue;
    // With an error code, a file that cannot be removed is left uncounted instead of throwing.
    std::error_code ignored;
    if (fs::remove(entry.path(), ignored)) ++removed;
  }
  return removed;
}

}  // namespace reports
