// Creation and first-start seeding of the home's Data and Files folders.
#include "config/home.h"

#include <algorithm>
#include <cstdlib>

#include "util/files.h"

#ifndef QUORVAL_DEFAULTS_DIR
#define QUORVAL_DEFAULTS_DIR "defaults"
#endif
#ifndef QUORVAL_FILES_DIR
#define QUORVAL_FILES_DIR "Files"
#endif

namespace config {

namespace fs = std::filesystem;

namespace {

fs::path folderFromEnvironment(const char* variable, const char* builtIn) {
  const char* fromEnvironment = std::getenv(variable);
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return builtIn;
}

// Copies the files below `from` that `wanted` accepts to the same place below `to`,
// never over a file that is there.
template <class Filter>
std::vector<fs::path> copyMissing(const fs::path& from, const fs::path& to, Filter wanted) {
  std::vector<fs::path> copied;
  if (!fs::is_directory(from)) return copied;
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    // Dot files (".gitkeep" and the like) belong to the project, not to a home.
    if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
    if (!wanted(entry.path())) continue;
    const fs::path target = to / fs::relative(entry.path(), from);
    if (fs::exists(fs::symlink_status(target))) continue;
    fs::create_directories(target.parent_path());
    const auto bytes = util::readFileBytes(entry.path());
    if (!bytes) continue;  // vanished while we looked
    util::writeFileAtomically(target, *bytes);
    copied.push_back(target);
  }
  std::sort(copied.begin(), copied.end());
  return copied;
}

}  // namespace

fs::path defaultsFolder() { return folderFromEnvironment("QUORVAL_DEFAULTS", QUORVAL_DEFAULTS_DIR); }

std::vector<fs::path> prepareHome(const fs::path& home, const fs::path& defaultsDir) {
  const fs::path data = home / "Data";
  fs::create_directories(data / "Reports");
  return copyMissing(defaultsDir, data, [](const fs::path&) { return true; });
}

fs::path filesFolder() { return folderFromEnvironment("QUORVAL_FILES", QUORVAL_FILES_DIR); }

std::vector<fs::path> prepareFiles(const fs::path& home, const fs::path& filesDir) {
  fs::create_directories(home / "Files");
  return copyMissing(filesDir, home / "Files", [](const fs::path& file) {
    return file.filename().string().rfind("quorval", 0) != 0;
  });
}

}  // namespace config
