// Creation and first-start seeding of the home's Data folder.
#include "config/home.h"

#include <algorithm>
#include <cstdlib>

#include "util/files.h"

#ifndef QUORVAL_DEFAULTS_DIR
#define QUORVAL_DEFAULTS_DIR "defaults"
#endif

namespace config {

namespace fs = std::filesystem;

fs::path defaultsFolder() {
  const char* fromEnvironment = std::getenv("QUORVAL_DEFAULTS");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return QUORVAL_DEFAULTS_DIR;
}

std::vector<fs::path> prepareHome(const fs::path& home, const fs::path& defaultsDir) {
  const fs::path data = home / "Data";
  fs::create_directories(data / "Reports");
  std::vector<fs::path> copied;
  if (!fs::is_directory(defaultsDir)) return copied;
  for (const auto& entry : fs::recursive_directory_iterator(defaultsDir)) {
    // Dot files (".gitkeep" and the like) belong to the project, not to a home.
    if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
    const fs::path target = data / fs::relative(entry.path(), defaultsDir);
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

}  // namespace config
